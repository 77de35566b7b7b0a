/*
 * Lowers the soft RLIMIT_FSIZE while keeping the hard limit, and ignores SIGXFSZ. The destructor
 * restores the saved limit and handler, and isSet() says whether the lowering worked.
 */
#include "textfiles/testing/file_size_limit.h"

#include <csignal>

namespace glossmill::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit {bytes, m_previous.rlim_max};
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace glossmill::testing
