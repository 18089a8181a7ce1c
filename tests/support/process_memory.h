// How much address space the test process has mapped: tests that free a huge picture check that
// its memory really went back to the system.
#pragma once

#include <fstream>
#include <string>

// The process's mapped size (VmSize) in MiB; -1 when it cannot be read.
inline long long MappedMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            long long kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return -1;
}
