#include "sample/samples.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// Paired files are one sample; other files are samples of their own.
TEST(Samples, PairedFilesAreOneSample) {
    const struct {
        std::vector<std::string> files;
        std::vector<std::pair<std::string, std::vector<std::string>>> samples;
    } cases[] = {
        {{"样品甲_R1.fq.gz", "样品甲_R2.fq.gz"},
         {{"样品甲", {"样品甲_R1.fq.gz", "样品甲_R2.fq.gz"}}}},
        {{"a_1.fq", "b.fastq", "a_2.fq"}, {{"a", {"a_1.fq", "a_2.fq"}}, {"b", {"b.fastq"}}}},
        {{"x.1.fq", "x.2.fq"}, {{"x", {"x.1.fq", "x.2.fq"}}}},
        {{"s_R1_001.fastq.gz", "s_R2_001.fastq.gz"},
         {{"s", {"s_R1_001.fastq.gz", "s_R2_001.fastq.gz"}}}},
        // A read-number token without its mate, other endings, no token: samples of their own.
        {{"a_R1.fq", "a_2.fastq", "r1.fq"},
         {{"a_R1", {"a_R1.fq"}}, {"a_2", {"a_2.fastq"}}, {"r1", {"r1.fq"}}}},
        // Two samples that would share a name.
        {{"a.fq", "a.fastq"}, {{"a", {"a.fq"}}, {"a_2", {"a.fastq"}}}},
    };
    for (const auto& c : cases) {
        const std::vector<Sample> samples = samples_of(c.files);
        ASSERT_EQ(samples.size(), c.samples.size()) << c.files.front();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].name, c.samples[i].first);
            EXPECT_EQ(samples[i].files, c.samples[i].second);
        }
    }
}

}  // namespace
}  // namespace genestitch
