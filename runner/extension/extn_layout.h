// The EXTN chunk's records, shared by the runner's reader and the builder.
// Words are little-endian u32; a text field is the file offset of a
// NUL-terminated text (0: none); a list is a count and that many record
// offsets (0: an empty slot).
#pragma once
#include <cstddef>

namespace datafile::extn {
// The chunk body: the package count, then the package offsets.
constexpr size_t kPackages = 4;

namespace package {
constexpr size_t kName = 0;
constexpr size_t kSecondText = 4;
constexpr size_t kThirdText = 8;
constexpr size_t kFileCount = 12;
constexpr size_t kFiles = 16;
}  // namespace package

namespace file {
constexpr size_t kName = 0;
constexpr size_t kFinalisation = 4;
constexpr size_t kInitialisation = 8;
constexpr size_t kKind = 12;
constexpr size_t kFunctionCount = 16;
constexpr size_t kFunctions = 20;
}  // namespace file

namespace function {
constexpr size_t kName = 0;
constexpr size_t kId = 4;
constexpr size_t kCallingKind = 8;
constexpr size_t kResultType = 12;
constexpr size_t kExternalName = 16;
constexpr size_t kArgumentCount = 20;
constexpr size_t kArgumentTypes = 24;
}  // namespace function
}  // namespace datafile::extn
