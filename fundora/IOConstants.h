/*
 * Byte multipliers as 64-bit constants: each binary one is 1024 times the one before, each decimal
 * one 1000 times; the largest, exbibyte (2^60) and exabyte (10^18), still fit in std::uint64_t.
 */
#pragma once
// Byte-unit multipliers, binary and decimal.
#include <cstdint>

namespace fundora::IOConstants {

inline constexpr std::uint64_t kibibyte = 1024ull;
inline constexpr std::uint64_t mebibyte = kibibyte * 1024;
inline constexpr std::uint64_t gibibyte = mebibyte * 1024;
inline constexpr std::uint64_t tebibyte = gibibyte * 1024;
inline constexpr std::uint64_t pebibyte = tebibyte * 1024;
inline constexpr std::uint64_t exbibyte = pebibyte * 1024;

inline constexpr std::uint64_t kilobyte = 1000ull;
inline constexpr std::uint64_t megabyte = kilobyte * 1000;
inline constexpr std::uint64_t gigabyte = megabyte * 1000;
inline constexpr std::uint64_t terabyte = gigabyte * 1000;
inline constexpr std::uint64_t petabyte = terabyte * 1000;
inline constexpr std::uint64_t exabyte = petabyte * 1000;

}  // namespace fundora::IOConstants
