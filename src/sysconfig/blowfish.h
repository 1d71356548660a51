// The Blowfish block cipher (64-bit blocks, 16 rounds) that protects the values of the
// system configuration file.
#ifndef KERBOLIN_SYSCONFIG_BLOWFISH_H_
#define KERBOLIN_SYSCONFIG_BLOWFISH_H_

#include <cstddef>
#include <cstdint>

struct BlowfishContext {
  uint32_t p[18];
  uint32_t s[4][256];
};

// The standard initial values: the fractional part of pi, P-array first, then S-boxes 0 to 3.
extern const uint32_t kBlowfishInitialP[18];
extern const uint32_t kBlowfishInitialS[4][256];

// The key schedule: fills `context` from the initial tables and `keyLength` key bytes
// (taken cyclically, as unsigned values). A key length of 0 is treated as a 1-byte zero key.
void BlowfishInit(BlowfishContext* context, const unsigned char* key, size_t keyLength);

// Encrypts or decrypts one block, given as its left and right 32-bit halves, in place.
void BlowfishEncryptBlock(const BlowfishContext* context, uint32_t* left, uint32_t* right);
void BlowfishDecryptBlock(const BlowfishContext* context, uint32_t* left, uint32_t* right);

// The round function.
uint32_t BlowfishF(const BlowfishContext* context, uint32_t x);

// Overwrites the whole context with zeros, in a way the compiler keeps.
void BlowfishWipe(BlowfishContext* context);

#endif  // KERBOLIN_SYSCONFIG_BLOWFISH_H_
