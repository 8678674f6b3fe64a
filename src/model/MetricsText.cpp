// The Prometheus text format: see MetricsText.h.
#include "model/MetricsText.h"

#include <charconv>
#include <cmath>

namespace vell {

namespace {

// Room for any double written out in full decimals (up to 309 digits before
// the point and 17 significant after it), with its sign.
constexpr size_t NUMBER_CHARS = 400;

std::string Number(double value) {
    // These go first because to_chars would spell them "nan" and "inf", while the text format
    // writes NaN, +Inf and -Inf.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Plain decimals ("0.0001", not "1e-04"), as people read bucket bounds;
    // the shortest that reads back the same.
    char buffer[NUMBER_CHARS];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Reached only if the fixed form did not fit the buffer; the shortest form, with an exponent
    // where that is shorter, then takes its place.
    if (result.ec != std::errc()) result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the string must end at result.ptr.
    return std::string(buffer, result.ptr);
}

} // namespace

// One pass over the input means a backslash added here is never escaped again.
std::string EscapeLabelValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

void MetricsText::Family(std::string_view name, std::string_view type, std::string_view help) {
    text_ += "# HELP ";
    text_ += name;
    text_ += ' ';
    // HELP text escapes only the backslash and the line feed.
    for (const char c : help) {
        if (c == '\\') {
            text_ += "\\\\";
        } else if (c == '\n') {
            text_ += "\\n";
        } else {
            text_ += c;
        }
    }
    text_ += "\n# TYPE ";
    text_ += name;
    text_ += ' ';
    text_ += type;
    text_ += '\n';
}

// Writes a sample line up to the space before its value; each Sample overload then adds the value
// and the line feed. Without labels the braces are left out.
void MetricsText::Head(std::string_view name, const MetricLabels& labels) {
    text_ += name;
    if (!labels.empty()) {
        text_ += '{';
        for (size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) text_ += ',';
            text_ += labels[i].first;
            text_ += "=\"";
            text_ += EscapeLabelValue(labels[i].second);
            text_ += '"';
        }
        text_ += '}';
    }
    text_ += ' ';
}

void MetricsText::Sample(std::string_view name, std::int64_t value, const MetricLabels& labels) {
    Head(name, labels);
    text_ += std::to_string(value);
    text_ += '\n';
}

void MetricsText::Sample(std::string_view name, double value, const MetricLabels& labels) {
    Head(name, labels);
    text_ += Number(value);
    text_ += '\n';
}

void DurationHistogram::Observe(double seconds) {
    // A NaN would fail every bound and leave sum_ NaN for good, and a negative value would make
    // the sum fall. Both are counted as 0 and so land in every bucket.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    // There is no break because the buckets are cumulative: 0.03 raises the five from 0.05 to 10,
    // while 12 raises none and shows only in count_.
    for (size_t i = 0; i < BOUNDS.size(); ++i)
        if (seconds <= BOUNDS[i]) ++buckets_[i];
    ++count_;
    sum_ += seconds;
}

void DurationHistogram::Write(MetricsText& out, std::string_view name,
                              std::string_view help) const {
    out.Family(name, "histogram", help);
    const std::string bucket = std::string(name) + "_bucket";
    // The counts are cumulative already and go out as they stand. The cast picks the integer
    // Sample, since an unsigned 64-bit argument would be ambiguous between the two overloads.
    for (size_t i = 0; i < BOUNDS.size(); ++i)
        out.Sample(bucket, static_cast<std::int64_t>(buckets_[i]), {{"le", Number(BOUNDS[i])}});
    // The +Inf bucket has no slot in buckets_; it is the total, so it always equals the _count
    // sample.
    out.Sample(bucket, static_cast<std::int64_t>(count_), {{"le", "+Inf"}});
    out.Sample(std::string(name) + "_sum", sum_);
    out.Sample(std::string(name) + "_count", static_cast<std::int64_t>(count_));
}

} // namespace vell
