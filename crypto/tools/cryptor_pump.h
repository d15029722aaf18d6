#pragma once
// Runs a whole input through a cryptor in bounded memory: the input is read
// in pieces, and only a few pieces are ever waiting on the cryptor's queue.

#include <memory>
#include <optional>

#include "crypto/cryptor.h"
#include "crypto/tools/output_file.h"

namespace mugzap::cwcrypt {

// Reads inputFd to its end, feeds it through cryptor and writes every chunk
// of output. Returns the first error of reading, of the cryptor or of writing.
std::optional<Error> pumpThroughCryptor(int inputFd, const std::shared_ptr<CWCryptor>& cryptor, OutputFile& output);

}  // namespace mugzap::cwcrypt
