/*
 * Keeps a run's records in parallel vectors: nucleotide record, facts and protein record share one
 * index, and reliable_ lists the indices of the reliable ones in rising order. add, split_off and
 * append must change all four together, or the indices stop matching. Names are built first, and
 * reliability is then read from the finished name.
 */
#include "results/result_table.hpp"

#include <algorithm>
#include <iterator>

#include "reference/translation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

bool is_result_file_name(std::string_view name) {
    return name == kReliableResultsName || name == kAllResultsName;
}

// Gene g, file f, first pass, number 3, good coverage and 2 mutations give
// ">g_f_有突变3_覆盖度好_2个突变位置". is_reliable searches for these words, so the two must change together.
std::string nucleotide_record_name(const Assembly& a, int record_number) {
    std::string name = ">";
    name.append(a.gene_id).append("_").append(a.file_name).append("_");
    if (a.kind == RecordKind::unmutated)
        name += a.pass == PassKind::first ? "无突变" : "无突变(验证)";
    else
        name += a.pass == PassKind::first ? "有突变" : "有突变(验证)";
    name.append(std::to_string(record_number)).append("_").append(a.grade);
    if (a.kind == RecordKind::mutant)
        name.append("_").append(std::to_string(a.mutations)).append("个突变位置");
    return name;
}

// An unmutated record passes at any grade, a mutant by one of the two best grades.
bool is_reliable(std::string_view name) {
    return name.find("无突变") != std::string_view::npos ||
           name.find(kExcellent) != std::string_view::npos ||
           name.find(kGood) != std::string_view::npos;
}

// Copied, not moved: an assembled sequence has room to spare, which a table of hundreds of
// thousands of records would keep.
void ResultTable::add(const Assembly& assembly, int& record_number) {
    const std::size_t length = utf8::length(assembly.sequence);
    Record nucleotide{nucleotide_record_name(assembly, record_number), assembly.sequence};
    // Advanced after the name is built, so the record carries the number passed in.
    ++record_number;
    Record protein{nucleotide.name + "_蛋白序列", {}};
    // A sequence that is not whole codons gets a note in place of a translation, so the protein
    // vector still gains its entry.
    if (length % 3 != 0) {
        protein.name += "(注意：基因序列不是3的倍数)";
        protein.text = "(注意：基因序列不是3的倍数)";
    } else {
        protein.text = translate_gene_to_amino_acid(nucleotide.text);
    }
    facts_.push_back(
        {std::string(assembly.grade), assembly.mutation_keys, is_reliable(nucleotide.name)});
    // The size before the push below is the index the new record is about to take.
    if (facts_.back().reliable) reliable_.push_back(nucleotides_.size());
    nucleotides_.push_back(std::move(nucleotide));
    proteins_.push_back(std::move(protein));
}

namespace {

template <class T>
void copy_tail(const std::vector<T>& from, std::size_t first, std::vector<T>& to) {
    to.assign(from.begin() + static_cast<std::ptrdiff_t>(first), from.end());
}

template <class T>
void move_tail(std::vector<T>& from, std::size_t first, std::vector<T>& to) {
    // first must not exceed the size. The moved-from elements stay in the source until resize
    // drops them.
    to.assign(std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(first)),
              std::make_move_iterator(from.end()));
    from.resize(first);
}

}  // namespace

// With reliable places 1, 4 and 6, a first of 4 gives 0 and 2.
std::vector<std::size_t> ResultTable::reliable_from(std::size_t first) const {
    std::vector<std::size_t> places;
    for (const std::size_t r : reliable_)
        if (r >= first) places.push_back(r - first);
    return places;
}

ResultTable ResultTable::since(std::size_t first) const {
    ResultTable part;
    copy_tail(nucleotides_, first, part.nucleotides_);
    copy_tail(facts_, first, part.facts_);
    copy_tail(proteins_, first, part.proteins_);
    part.reliable_ = reliable_from(first);
    return part;
}

ResultTable ResultTable::split_off(std::size_t first) {
    ResultTable part;
    // Collected before the erase below removes these places from this table.
    part.reliable_ = reliable_from(first);
    std::erase_if(reliable_, [&](std::size_t r) { return r >= first; });
    move_tail(nucleotides_, first, part.nucleotides_);
    move_tail(facts_, first, part.facts_);
    move_tail(proteins_, first, part.proteins_);
    return part;
}

void ResultTable::append(ResultTable&& part) {
    // Read before any record is moved in. With 5 records here, the part's places 0 and 2 become 5
    // and 7.
    const std::size_t offset = nucleotides_.size();
    for (const std::size_t r : part.reliable_) reliable_.push_back(offset + r);
    std::move(part.nucleotides_.begin(), part.nucleotides_.end(), std::back_inserter(nucleotides_));
    std::move(part.facts_.begin(), part.facts_.end(), std::back_inserter(facts_));
    std::move(part.proteins_.begin(), part.proteins_.end(), std::back_inserter(proteins_));
}

}  // namespace genestitch
