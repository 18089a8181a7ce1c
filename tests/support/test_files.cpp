/*
 * Wraps standard streams and filesystem calls so that tests can move whole files in and out of
 * memory.
 */
#include "test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state through the write, so this one check
    // covers both.
    return static_cast<bool>(out);
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // On a file that did not open, the first iterator already equals the end one, which gives an
    // empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<long> ReadJsonNumbers(const std::string& path) {
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<long> numbers;
    // Any character that is not a digit separates numbers, signs and points included:
    // "[12,-3,4.5]" gives 12, 3, 4, 5.
    for (const char* at = text.c_str(); *at;) {
        if (*at >= '0' && *at <= '9') {
            char* end = nullptr;
            numbers.push_back(std::strtol(at, &end, 10));
            // strtol stops after the last digit, and having started on one it moves forward at
            // least once.
            at = end;
        } else {
            ++at;
        }
    }
    return numbers;
}
