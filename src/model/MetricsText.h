// The Prometheus text exposition format (version 0.0.4), written by the
// lobby's GET /metrics and the server's admin command `metrics`: families
// with their HELP and TYPE lines, samples with escaped labels, and a
// histogram of fixed buckets. No networking; nothing here reads the format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vell {

// The Content-Type of a reply in this format.
inline constexpr const char* METRICS_CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

using MetricLabels = std::vector<std::pair<std::string, std::string>>;

class MetricsText {
  public:
    // Starts a family: "# HELP name help" and "# TYPE name type" (type is
    // counter, gauge or histogram). Each family is started once, before its samples.
    void Family(std::string_view name, std::string_view type, std::string_view help);
    void Sample(std::string_view name, std::int64_t value, const MetricLabels& labels = {});
    void Sample(std::string_view name, double value, const MetricLabels& labels = {});
    const std::string& Text() const { return text_; }

  private:
    void Head(std::string_view name, const MetricLabels& labels);
    std::string text_;
};

// A label value as the format carries it inside its quotes: backslash,
// quote and line feed escaped.
std::string EscapeLabelValue(std::string_view value);

// A histogram of durations in seconds, over buckets that span a fast local
// SQLite statement (a tenth of a millisecond) to a database that has
// stopped answering (ten seconds).
class DurationHistogram {
  public:
    static constexpr std::array<double, 10> BOUNDS = {0.0001, 0.0005, 0.001, 0.005, 0.01,
                                                      0.05,   0.1,    0.5,   1.0,   10.0};
    void Observe(double seconds);
    // The family: name_bucket{le=...} for each bound and +Inf, name_sum, name_count.
    void Write(MetricsText& out, std::string_view name, std::string_view help) const;
    std::uint64_t Count() const { return count_; }

  private:
    std::array<std::uint64_t, BOUNDS.size()> buckets_{}; // observations <= each bound
    std::uint64_t count_ = 0;
    double sum_ = 0;
};

} // namespace vell
