// The Blowfish cipher: key schedule, block encryption and decryption, and the wipe that
// leaves no expanded key behind.
#include "sysconfig/blowfish.h"

#include <cstring>

#include "platform/secure_wipe.h"

namespace {

constexpr int kRounds = 16;

}  // namespace

uint32_t BlowfishF(const BlowfishContext* context, uint32_t x) {
  const uint32_t a = (x >> 24) & 0xFF;
  const uint32_t b = (x >> 16) & 0xFF;
  const uint32_t c = (x >> 8) & 0xFF;
  const uint32_t d = x & 0xFF;
  return ((context->s[0][a] + context->s[1][b]) ^ context->s[2][c]) + context->s[3][d];
}

void BlowfishEncryptBlock(const BlowfishContext* context, uint32_t* left, uint32_t* right) {
  uint32_t l = *left;
  uint32_t r = *right;
  // Two rounds per pass, so that the halves trade places by name instead of by a swap.
  for (int i = 0; i < kRounds; i += 2) {
    l ^= context->p[i];
    r ^= BlowfishF(context, l);
    r ^= context->p[i + 1];
    l ^= BlowfishF(context, r);
  }
  // After the last round the halves stand unswapped, as the cipher wants them.
  *left = r ^ context->p[kRounds + 1];
  *right = l ^ context->p[kRounds];
}

void BlowfishDecryptBlock(const BlowfishContext* context, uint32_t* left, uint32_t* right) {
  uint32_t l = *left;
  uint32_t r = *right;
  for (int i = kRounds + 1; i > 1; i -= 2) {
    l ^= context->p[i];
    r ^= BlowfishF(context, l);
    r ^= context->p[i - 1];
    l ^= BlowfishF(context, r);
  }
  *left = r ^ context->p[0];
  *right = l ^ context->p[1];
}

void BlowfishInit(BlowfishContext* context, const unsigned char* key, size_t keyLength) {
  static const unsigned char kZeroKey[1] = {0};
  if (keyLength == 0) {
    key = kZeroKey;
    keyLength = 1;
  }

  std::memcpy(context->s, kBlowfishInitialS, sizeof context->s);

  // Key bytes are taken cyclically, the first of each four the most significant.
  size_t k = 0;
  for (int i = 0; i < kRounds + 2; ++i) {
    uint32_t word = 0;
    for (int j = 0; j < 4; ++j) {
      word = (word << 8) | key[k];
      k = (k + 1) % keyLength;
    }
    context->p[i] = kBlowfishInitialP[i] ^ word;
  }

  // Each encryption of the running block replaces the next two words, P-array first, then
  // the S-boxes in order: 9 + 4 * 128 = 521 encryptions.
  uint32_t left = 0;
  uint32_t right = 0;
  for (int i = 0; i < kRounds + 2; i += 2) {
    BlowfishEncryptBlock(context, &left, &right);
    context->p[i] = left;
    context->p[i + 1] = right;
  }
  for (auto& box : context->s) {
    for (int i = 0; i < 256; i += 2) {
      BlowfishEncryptBlock(context, &left, &right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
  SecureWipe(&left, sizeof left);
  SecureWipe(&right, sizeof right);
}

void BlowfishWipe(BlowfishContext* context) { SecureWipe(context, sizeof *context); }
