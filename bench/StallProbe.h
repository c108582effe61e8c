#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <time.h>

// The longest the event loop kept a 10 ms timer waiting since the last reset.
// On a machine busy with other work that includes the time the window's
// thread waited for a core; the most processor time the thread took between
// two ticks tells its own work apart (made on the thread the probe lives on).
class StallProbe {
  public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const double used = ThreadSeconds();
            worst_ = std::max(worst_, (now - last_) / 1e6 - 10.0);
            worstBusy_ = std::max(worstBusy_, (used - lastUsed_) * 1e3);
            last_ = now;
            lastUsed_ = used;
        });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        lastUsed_ = ThreadSeconds();
        timer_.start();
    }
    double TakeWorst() { return std::exchange(worst_, 0); }
    // In milliseconds of the thread's processor time.
    double TakeWorstBusy() { return std::exchange(worstBusy_, 0); }

  private:
    static double ThreadSeconds() {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double lastUsed_ = 0;
    double worst_ = 0;
    double worstBusy_ = 0;
};
