// Requests per address: a token bucket per address that holds a minute's
// worth of requests and refills at the configured rate. An address whose
// bucket is empty is answered 429 until it refills.
#pragma once

#include <QHash>
#include <QHostAddress>

namespace vell::lobby {

class RateLimiter {
  public:
    // `perMinute` 0 switches the limit off.
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

    // Takes one request from the bucket of `address`; false when it is empty.
    bool Allow(const QHostAddress& address, qint64 nowMs);

  private:
    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };
    void Forget(qint64 nowMs);

    int perMinute_;
    QHash<QHostAddress, Bucket> buckets_;
};

} // namespace vell::lobby
