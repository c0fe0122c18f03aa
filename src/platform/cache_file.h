// The small files the program keeps in its cache directory (BVX_CACHE):
// where that directory is, and how one such file is read and replaced
// whole. What they hold is only a cache: a file that is missing, not this
// user's or too long counts as none, and a failure to write one is silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bvx::platform {

// The cache directory from the settings: BVX_CACHE when set (empty: none
// kept), else XDG_CACHE_HOME/belvox when that is an absolute path, else
// HOME/.cache/belvox; "" when there is no home either.
std::string CacheDirectoryFrom(const std::optional<std::string>& setting, const std::optional<std::string>& xdgCache,
                               const std::string& home);

// The bytes of the file at `path`; nullopt when it is missing, not a
// regular file of this user's or longer than `maxBytes`.
std::optional<std::string> ReadCacheFile(const std::string& path, size_t maxBytes);

// Writes `bytes` to a temporary file in `dir` (made with mode 0700 where
// missing), mode 0600, and renames it to `path`, so a reader sees the old
// file or the new one whole; when anything fails, the old file stays and
// no temporary file is left.
void WriteCacheFile(const std::string& dir, const std::string& path, const std::string& bytes);

// FNV-1a (64 bits), the checksum such files end with.
uint64_t CacheChecksum(std::string_view bytes);

// Little-endian fields of `bytes` bytes.
void PutCacheField(std::string& out, uint64_t value, size_t bytes);
uint64_t GetCacheField(std::string_view in, size_t at, size_t bytes);

}  // namespace bvx::platform
