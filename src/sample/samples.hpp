#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace genestitch {

// The clean-data files of one sample: those whose names are equal once the read-number token
// before the ending (_1/_2, _R1/_R2, .1/.2, _R1_001/_R2_001) is removed, as paired-end reads are
// delivered. Its name is what remains without the ending (样品甲 for 样品甲_R1.fq.gz and
// 样品甲_R2.fq.gz); any other file is a sample of its own, named by the file without its ending.
struct Sample {
    std::string name;                // unique among the run's samples
    std::vector<std::string> files;  // in the run's file order
};

// The samples of these files, in the order of their first files; a name two samples would share
// gets "_2", "_3", ... on the later ones.
std::vector<Sample> samples_of(const std::vector<std::string>& files);
// 1 or 2 where the file's name holds a read-number token, else 0.
int mate_number(std::string_view file_name);

}  // namespace genestitch
