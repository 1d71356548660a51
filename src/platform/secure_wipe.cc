// The platform-independent part of secret wiping.
#include "platform/secure_wipe.h"

void SecureWipe(std::string* text) {
  text->resize(text->capacity());
  SecureWipe(text->data(), text->size());
  text->clear();
}
