#pragma once
// Runs the Qt event loop until `done()` holds or `limit_ms` have passed; whether it holds.

#include <QElapsedTimer>
#include <QTest>

namespace kx::testing {

template <typename Done>
bool wait_until(Done done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms) QTest::qWait(10);
    return done();
}

}  // namespace kx::testing
