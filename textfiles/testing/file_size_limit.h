// Test support: the process's file size limit cut for a scope, so that a write
// stops part-way through as on a disk that fills up while a file is saved.
// SIGXFSZ is ignored meanwhile, so the write fails with EFBIG instead of ending
// the test program.
#pragma once

#include <sys/resource.h>

namespace glossmill::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace glossmill::testing
