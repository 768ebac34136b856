/*
 * Computes MD5 digests incrementally. MD5Init sets the state words and zeroes the bit count;
 * MD5Update gathers input into 64-byte blocks and passes each full one to MD5Transform; MD5Final
 * pads, appends the bit count, writes the digest and zeroes the context. The context carries the
 * four state words, a 64-bit message length in bits split over two 32-bit words, and a partial
 * block. Calls go Init, any number of Updates, then Final; after Final the context must be
 * initialized again before reuse.
 */
#include "qvmd5rc4/md5.h"

#include <cstddef>
#include <cstring>

namespace vellora {
namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// kShift[i] is the left rotation used by step i.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must lie in 1..31, since a shift by 32 is undefined. kShift stays within 4..23.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void PutLittleEndian(std::uint32_t value, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One step of a round: f is the round's function of b, c and d; i the step, g the word.
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t f, const std::uint32_t* m, int i,
                 int g) {
  // The sums wrap modulo 2^32.
  a = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
}

}  // namespace

void MD5Init(TQVMD5Context& context) {
  context.count[0] = context.count[1] = 0;
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
}

// The four rounds are separate loops, unrolled, so that each step's function, word and shift
// are constants and the registers rotate without moves: image digests run through here for
// every byte of every bitmap.
void MD5Transform(TQVMD5Context& context, const std::uint8_t block[64]) {
  std::uint32_t m[16];
  // Message words are read little-endian, whatever the host's byte order.
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t{block[4 * i]} | std::uint32_t{block[4 * i + 1]} << 8 |
           std::uint32_t{block[4 * i + 2]} << 16 | std::uint32_t{block[4 * i + 3]} << 24;
  std::uint32_t a = context.state[0], b = context.state[1], c = context.state[2],
                d = context.state[3];
#pragma GCC unroll 4
  for (int i = 0; i < 16; i += 4) {
    // Round one picks c where b has a bit set and d elsewhere.
    Step(a, b, (b & c) | (~b & d), m, i, i);
    Step(d, a, (a & b) | (~a & c), m, i + 1, i + 1);
    Step(c, d, (d & a) | (~d & b), m, i + 2, i + 2);
    Step(b, c, (c & d) | (~c & a), m, i + 3, i + 3);
  }
#pragma GCC unroll 4
  for (int i = 16; i < 32; i += 4) {
    // Step k of round two uses word (5k+1) mod 16. Steps 16, 17 and 18 use words 1, 6 and 11.
    Step(a, b, (d & b) | (~d & c), m, i, (5 * i + 1) % 16);
    Step(d, a, (c & a) | (~c & b), m, i + 1, (5 * i + 6) % 16);
    Step(c, d, (b & d) | (~b & a), m, i + 2, (5 * i + 11) % 16);
    Step(b, c, (a & c) | (~a & d), m, i + 3, (5 * i + 16) % 16);
  }
#pragma GCC unroll 4
  for (int i = 32; i < 48; i += 4) {
    // Step k of round three uses word (3k+5) mod 16, so step 32 uses word 5.
    Step(a, b, b ^ c ^ d, m, i, (3 * i + 5) % 16);
    Step(d, a, a ^ b ^ c, m, i + 1, (3 * i + 8) % 16);
    Step(c, d, d ^ a ^ b, m, i + 2, (3 * i + 11) % 16);
    Step(b, c, c ^ d ^ a, m, i + 3, (3 * i + 14) % 16);
  }
#pragma GCC unroll 4
  for (int i = 48; i < 64; i += 4) {
    // Step k of round four uses word 7k mod 16, so step 48 uses word 0 and step 49 uses word 7.
    Step(a, b, c ^ (b | ~d), m, i, (7 * i) % 16);
    Step(d, a, b ^ (a | ~c), m, i + 1, (7 * i + 7) % 16);
    Step(c, d, a ^ (d | ~b), m, i + 2, (7 * i + 14) % 16);
    Step(b, c, d ^ (c | ~a), m, i + 3, (7 * i + 21) % 16);
  }
  // The block's result is added onto the previous state, wrapping.
  context.state[0] += a;
  context.state[1] += b;
  context.state[2] += c;
  context.state[3] += d;
}

void MD5Update(TQVMD5Context& context, const void* data, std::int64_t length) {
  // Zero or negative lengths change nothing.
  if (length <= 0) return;
  const auto* input = static_cast<const std::uint8_t*>(data);
  const auto size = static_cast<std::uint64_t>(length);
  // The bytes already buffered are the bit count divided by 8, modulo 64. After 100 bytes,
  // count[0] is 800 and the index is 36.
  const std::size_t index = (context.count[0] >> 3) & 63;
  // The count is updated before any transform, and the index is taken from the old count.
  const std::uint64_t bits =
      (std::uint64_t{context.count[1]} << 32 | context.count[0]) + (size << 3);
  context.count[0] = static_cast<std::uint32_t>(bits);
  context.count[1] = static_cast<std::uint32_t>(bits >> 32);

  std::uint64_t done = 0;
  const std::size_t room = 64 - index;
  if (size >= room) {
    std::memcpy(context.buffer + index, input, room);
    MD5Transform(context, context.buffer);
    // With index 36 and 100 new bytes, 28 bytes fill the buffer, one 64-byte block is hashed
    // straight from the input (done goes to 92), and the remaining 8 bytes are buffered.
    for (done = room; done + 64 <= size; done += 64) MD5Transform(context, input + done);
    std::memcpy(context.buffer, input + done, static_cast<std::size_t>(size - done));
  } else {
    std::memcpy(context.buffer + index, input, static_cast<std::size_t>(size));
  }
}

void MD5Final(TQVMD5Context& context, std::uint8_t digest[16]) {
  std::uint8_t bits[8];
  // The length is taken before padding, because padding through MD5Update raises the count.
  PutLittleEndian(context.count[0], bits);
  PutLittleEndian(context.count[1], bits + 4);
  // A 0x80 byte, then zeros.
  static constexpr std::uint8_t kPadding[64] = {0x80};
  const std::size_t index = (context.count[0] >> 3) & 63;
  // The padding brings the buffer to byte 56, so the 8 length bytes end a block. Index 10 pads 46
  // bytes, index 55 pads 1, and index 56 pads 64.
  MD5Update(context, kPadding, static_cast<std::int64_t>(index < 56 ? 56 - index : 120 - index));
  MD5Update(context, bits, sizeof bits);
  // Each state word is written little-endian, word 0 first.
  for (int i = 0; i < 4; ++i) PutLittleEndian(context.state[i], digest + 4 * i);
  // Nothing of the digested data stays behind.
  std::memset(&context, 0, sizeof context);
}

}  // namespace vellora
