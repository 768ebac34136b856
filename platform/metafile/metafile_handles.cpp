/*
 * Implements the metafile handle calls on top of the process-wide handle table. Loaded bytes are
 * sorted into enhanced or old-style metafile objects by their first record type and stored under a
 * handle of the matching kind. Later lookups ask for that kind, so a handle of the other kind
 * finds nothing. Objects are held by shared pointer and handed out as const. The buffer-style
 * getters share one rule through CopyOut: a null buffer asks for the size, otherwise a bounded
 * copy is made.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "metafile_object.h"
#include "qvplatform/debug_output.h"

namespace qvplatform {
namespace metafile {

// Passing the kind makes the table return null for a dead handle and for one of the other kind
// alike; callers use CheckEnhMetaFile afterwards to tell the two apart.
std::shared_ptr<const EnhMetaFileObject> FindEnhMetaFile(HANDLE32 handle) {
  return HandleTable::Instance().Get<const EnhMetaFileObject>(handle, HandleKind::kEnhMetaFile);
}

std::shared_ptr<const MetaFileObject> FindMetaFile(HANDLE32 handle) {
  return HandleTable::Instance().Get<const MetaFileObject>(handle, HandleKind::kMetaFile);
}

}  // namespace metafile

namespace {

using metafile::EnhMetaFileObject;
using metafile::MetaFileObject;

// The table stores non-const objects, so the const object is cast back; it is not changed after
// loading. A handle of 0 means the table is full, reported as kNoHandles while kind still says
// what was loaded.
template <class T>
MetafileLoadResult AddObject(HandleKind kind, std::shared_ptr<const T> object) {
  MetafileLoadResult result;
  result.kind = kind;
  result.handle = HandleTable::Instance().Add(kind, std::const_pointer_cast<T>(std::move(object)));
  if (result.handle == 0) result.status = MetafileStatus::kNoHandles;
  return result;
}

MetafileLoadResult Failed(MetafileStatus status) {
  MetafileLoadResult result;
  result.status = status;
  return result;
}

// Copies min(size, bytes) to buffer; the whole size when buffer is null.
UINT CopyOut(const std::vector<BYTE>& bytes, UINT size, void* buffer) {
  // With buffer null, size is ignored and the full byte count is returned; it fits a UINT because
  // loading refused anything above kMaxMetafileBytes.
  if (buffer == nullptr) return static_cast<UINT>(bytes.size());
  const std::size_t count = std::min<std::size_t>(size, bytes.size());
  // A count of 0 skips memcpy; for example, size 10 against 40 stored bytes copies and returns 10.
  if (count != 0) std::memcpy(buffer, bytes.data(), count);
  return static_cast<UINT>(count);
}

}  // namespace

const char* MetafileStatusText(MetafileStatus status) {
  switch (status) {
    case MetafileStatus::kOk:
      return "";
    case MetafileStatus::kCannotOpen:
      return "the file cannot be read";
    case MetafileStatus::kEmpty:
      return "the file is empty";
    case MetafileStatus::kTooLarge:
      return "the metafile is larger than 2 GiB";
    case MetafileStatus::kNotAMetafile:
      return "not a metafile (neither enhanced nor old-style)";
    case MetafileStatus::kBadHeader:
      return "damaged enhanced-metafile header";
    case MetafileStatus::kBadOldStyle:
      return "damaged old-style metafile header";
    case MetafileStatus::kOldStyle:
      return "an old-style (WMF) metafile, not an enhanced one";
    case MetafileStatus::kInvalidHandle:
      return "not a metafile handle";
    case MetafileStatus::kCannotWrite:
      return "the file cannot be written";
    case MetafileStatus::kNoHandles:
      return "no metafile handles left";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to the enum.
  return "unknown metafile error";
}

namespace {

// owned, when given, holds the size bytes at data and is taken over by an enhanced metafile.
MetafileLoadResult LoadBytes(const void* data, std::size_t size, std::vector<BYTE>* owned) {
  // Null data counts as empty whatever size says.
  if (size == 0 || data == nullptr) return Failed(MetafileStatus::kEmpty);
  if (size > kMaxMetafileBytes) return Failed(MetafileStatus::kTooLarge);
  const auto* bytes = static_cast<const BYTE*>(data);

  // An enhanced metafile starts with the 32-bit record type 1; an old-style one never does.
  DWORD first = 0;
  // At most four bytes are copied, so a shorter buffer is not overread. The size test below is
  // still needed: a single byte 0x01 leaves first equal to 1 on a little-endian machine without
  // being a full record type.
  std::memcpy(&first, bytes, std::min<std::size_t>(size, sizeof first));
  if (size >= sizeof first && first == EMR_HEADER) {
    EmfHeader header;
    switch (ReadEmfHeader(bytes, size, header)) {
      case EmfHeaderStatus::kOk:
        break;
      case EmfHeaderStatus::kNotEnhanced:
        return Failed(MetafileStatus::kNotAMetafile);
      case EmfHeaderStatus::kTooShort:
      case EmfHeaderStatus::kBadSize:
      case EmfHeaderStatus::kSizeBeyondData:
        return Failed(MetafileStatus::kBadHeader);
    }
    auto object = std::make_shared<EnhMetaFileObject>();
    // Taking over the vector saves a second copy of a file that LoadMetafileFile has already read.
    if (owned != nullptr)
      object->bits = std::move(*owned);
    else
      object->bits.assign(bytes, bytes + size);
    object->header = header;
    return AddObject<EnhMetaFileObject>(HandleKind::kEnhMetaFile, std::move(object));
  }

  // Anything not starting with record type 1 goes to the old-style reader, whose failure status is
  // passed on unchanged.
  auto object = std::make_shared<MetaFileObject>();
  const MetafileStatus status = metafile::ReadOldStyleMetafile(bytes, size, *object);
  if (status != MetafileStatus::kOk) return Failed(status);
  return AddObject<MetaFileObject>(HandleKind::kMetaFile, std::move(object));
}

}  // namespace

MetafileLoadResult LoadMetafileBytes(const void* data, std::size_t size) {
  return LoadBytes(data, size, nullptr);
}

MetafileLoadResult LoadMetafileBytes(std::vector<BYTE>&& bytes) {
  return LoadBytes(bytes.data(), bytes.size(), &bytes);
}

MetafileStatus CheckEnhMetaFile(HANDLE32 handle) {
  HandleKind kind;
  if (!HandleTable::Instance().KindOf(handle, &kind)) return MetafileStatus::kInvalidHandle;
  if (kind == HandleKind::kEnhMetaFile) return MetafileStatus::kOk;
  if (kind == HandleKind::kMetaFile) return MetafileStatus::kOldStyle;
  return MetafileStatus::kInvalidHandle;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  const MetafileLoadResult result = LoadMetafileBytes(data, size);
  // LoadMetafileBytes also accepts old-style data, so a handle made for it is freed at once; this
  // call yields only enhanced metafiles.
  if (result.handle != 0 && result.kind != HandleKind::kEnhMetaFile) {
    HandleTable::Instance().Remove(result.handle, result.kind);
    return 0;
  }
  return result.handle;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer) {
  const auto object = metafile::FindEnhMetaFile(metafile);
  if (!object) {
    // Only old-style handles explain themselves on the debug sink; unknown handles return 0
    // silently.
    if (CheckEnhMetaFile(metafile) == MetafileStatus::kOldStyle) {
      OutputDebugString("GetEnhMetaFileBits: handle " + std::to_string(metafile) + ": " +
                        MetafileStatusText(MetafileStatus::kOldStyle));
    }
    return 0;
  }
  return CopyOut(object->bits, size, buffer);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
  const auto object = metafile::FindEnhMetaFile(metafile);
  if (!object) return 0;
  // A null header gives the record's own nSize, which may differ from sizeof(ENHMETAHEADER).
  if (header == nullptr) return object->header.fields.nSize;
  const std::size_t count = std::min<std::size_t>(size, sizeof(ENHMETAHEADER));
  // The fields come from the parsed header, not the raw bytes.
  std::memcpy(header, &object->header.fields, count);
  return static_cast<UINT>(count);
}

bool DeleteEnhMetaFile(HENHMETAFILE metafile) {
  // Remove checks the kind, so an old-style handle passed here returns false and stays live.
  return HandleTable::Instance().Remove(metafile, HandleKind::kEnhMetaFile);
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) {
  const auto object = metafile::FindMetaFile(metafile);
  return object ? CopyOut(object->bits, size, buffer) : 0;
}

bool GetMetaFilePlaceable(HMETAFILE metafile, WmfPlaceable* placeable) {
  const auto object = metafile::FindMetaFile(metafile);
  if (!object || !object->hasPlaceable) return false;
  // A null placeable still answers whether one was loaded.
  if (placeable != nullptr) *placeable = object->placeable;
  return true;
}

bool DeleteMetaFile(HMETAFILE metafile) {
  return HandleTable::Instance().Remove(metafile, HandleKind::kMetaFile);
}

}  // namespace qvplatform
