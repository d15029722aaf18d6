#pragma once
// The command line of cwcrypt.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/runtime/error.h"

namespace mugzap::cwcrypt {

inline constexpr const char* kUsage =
    "usage: cwcrypt encrypt|decrypt [--openssl]\n"
    "               (--password P | --password-file F | --key HEX (--hmac-key HEX | --iv HEX))\n"
    "               [IN [OUT]]\n"
    "\n"
    "Encrypts or decrypts IN (standard input when absent or \"-\") into OUT\n"
    "(standard output when absent or \"-\").\n"
    "\n"
    "  (default)             the version-2 container: AES-256-CBC with an HMAC-SHA256\n"
    "                        over everything, keys from the password by PBKDF2\n"
    "  --openssl             the format of `openssl enc -aes-256-cbc -md md5` (salted);\n"
    "                        it has no HMAC, so damage may go unnoticed\n"
    "  --password P          the password (other users may see it in the process list)\n"
    "  --password-file F     the first line of file F is the password (never empty)\n"
    "  --key HEX             the encryption key: 32 bytes, or with --openssl 16, 24 or 32\n"
    "  --hmac-key HEX        the HMAC key, with --key (version-2 container)\n"
    "  --iv HEX              the 16-byte IV, with --key and --openssl (no header is written)\n"
    "\n"
    "Decrypted output appears only once the whole input has been checked. Exit\n"
    "status: 0 on success, 1 on any error (and OUT is then left untouched).\n";

enum class Direction { encrypt, decrypt };

struct Options {
    Direction direction = Direction::encrypt;
    bool openssl = false;
    std::optional<SecretBytes> password;
    SecretBytes key;
    SecretBytes HMACKey;
    SecretBytes IV;
    std::optional<std::string> input;   // none: standard input
    std::optional<std::string> output;  // none: standard output
    bool help = false;
    // Said on standard error, one line each, before the work starts.
    std::vector<std::string> warnings;
};

inline constexpr const char* kUsageErrorDomain = "com.mugzap.cwcrypt.usage";

// Reads the arguments after the program name. Password arguments are wiped
// from argv once copied, so they show less in the process list.
Result<Options> parseCommandLine(std::span<char*> arguments);

}  // namespace mugzap::cwcrypt
