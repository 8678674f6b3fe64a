// The Prometheus text writer: label values and help texts escaped so that
// no value can end its line or its quotes early, integers and fractions
// written as the format reads them, and a histogram whose buckets count
// every observation at or below their bound.
#include "model/MetricsText.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(MetricsText, EscapesLabelsAndHelpAndWritesNumbers) {
    MetricsText out;
    out.Family("x_total", "counter", "Help with a \\ and a\nline feed.");
    out.Sample("x_total", std::int64_t{42}, {{"reason", "a \"quoted\"\nname \\ here"}, {"b", ""}});
    out.Sample("y", 0.25);
    out.Sample("y", 1e-4);
    EXPECT_EQ(out.Text(), "# HELP x_total Help with a \\\\ and a\\nline feed.\n"
                          "# TYPE x_total counter\n"
                          "x_total{reason=\"a \\\"quoted\\\"\\nname \\\\ here\",b=\"\"} 42\n"
                          "y 0.25\n"
                          "y 0.0001\n");
}

TEST(MetricsText, HistogramBucketsAreCumulative) {
    DurationHistogram h;
    for (const double s : {0.00005, 0.003, 0.003, 2.0, 100.0, -1.0})
        h.Observe(s);
    MetricsText out;
    h.Write(out, "t_seconds", "Times.");
    const std::string& text = out.Text();
    for (const char* line :
         {"t_seconds_bucket{le=\"0.0001\"} 2\n", "t_seconds_bucket{le=\"0.001\"} 2\n",
          "t_seconds_bucket{le=\"0.005\"} 4\n", "t_seconds_bucket{le=\"1\"} 4\n",
          "t_seconds_bucket{le=\"10\"} 5\n", "t_seconds_bucket{le=\"+Inf\"} 6\n",
          "t_seconds_count 6\n", "t_seconds_sum 102.00605\n", "# TYPE t_seconds histogram\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(h.Count(), 6u);
}

} // namespace
} // namespace vell
