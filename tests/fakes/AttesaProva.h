#pragma once

// For a test whose waits meet a loaded machine: include it after <QTest>.
// The conditions a test waits for with QTRY_* come as soon as the machine
// lets them; the limit only says when to give up, and a loaded machine (and
// more so the sanitized build, a few times slower) can need far more than
// Qt's 5 s: every limit is stretched by the factor. Speed is the
// benchmarks' to judge.
#include <QTest>

namespace AttesaProva {
#ifdef __SANITIZE_ADDRESS__
constexpr int kFattore = 12;
#else
constexpr int kFattore = 4;
#endif
} // namespace AttesaProva

// As Qt's, with the stretched limit; a failure says so at once, without
// Qt's second wait to tell how much longer would have done.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_step = (timeout) < 350 ? (timeout) / 7 + 1 : 50; \
    const int qt_test_timeoutValue = (timeout) * AttesaProva::kFattore; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) }
