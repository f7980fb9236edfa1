// QoZipFormat: what the zip reader (QoZipArchive) and writer (QoZipWriter)
// both know of the format: the signatures of its records and what the
// central directory says of a member, so that the two cannot drift apart.
#pragma once

#include <cstdint>
#include <string>

namespace qozip {

constexpr std::uint32_t localHeaderSignature = 0x04034b50u;
constexpr std::uint32_t directorySignature = 0x02014b50u;
constexpr std::uint32_t endOfDirectorySignature = 0x06054b50u;

// A member as the central directory lists it.
struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0;      // bytes in the archive
    std::uint64_t size = 0;        // bytes of the member itself
    std::uint64_t localHeader = 0; // where its local header starts
};

} // namespace qozip
