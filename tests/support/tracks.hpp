#pragma once
// Small gene tracks for the report's tests: what a page shows of a gene without a whole run.
#include <string>

#include "evidence/gene_track.hpp"

namespace genestitch::testing {

// Gene "G" of two slices in r.fq, first pass, ten linked reads: assembled with the grade given
// (its text, and the level the cascade gives it), or (an empty grade) not assembled.
inline GeneTrack graded_track(const std::string& grade) {
    GeneTrack t;
    t.gene_id = "G";
    t.file_name = "r.fq";
    t.k = 18;
    t.linked_reads = 10;
    t.read_length = 150;
    t.assembled = !grade.empty();
    t.grade = grade;
    for (const CoverageLevel level :
         {CoverageLevel::excellent, CoverageLevel::good, CoverageLevel::fair})
        if (level_label(level, "") == grade) t.level = level;
    t.slice_starts = {0, 18, 36};
    t.slice_reads = {10, 10};
    t.pair_support = {10};
    return t;
}

}  // namespace genestitch::testing
