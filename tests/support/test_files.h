// Plain file chores of the tests: folders made, files written and read back whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes the folder and every missing folder above it; throws when that fails.
void MakeFolder(const std::string& path);
// Writes `bytes` to the file at `path`, replacing what it held; false when that failed.
bool WriteFile(const std::string& path, const std::string& bytes);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
// Every whole number in the file, in order: the samples of a flat JSON array of them.
std::vector<long> ReadJsonNumbers(const std::string& path);
