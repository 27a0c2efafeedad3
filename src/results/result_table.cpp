/*
 * Turns each assembly into a nucleotide record and a protein record at the same place in parallel
 * vectors, with facts alongside and a list of the places judged reliable. Record texts are views
 * into arenas that tables hold by shared pointer, so cutting a table or joining two moves views
 * and leaves the texts where they are. Whatever adds, cuts or joins records must keep the three
 * vectors equally long and the reliable places in step with them.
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

// For example, an unmutated first-pass record numbered 3 ends in "_无突变3_覆盖度好"; a mutant of the
// verification pass with 2 mutations ends in "_有突变(验证)4_覆盖度一般_2个突变位置".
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

// Decided from the name's wording, so changing the wording in nucleotide_record_name changes the
// result. An unmutated record passes with any grade, a mutant needs one of the two best.
bool is_reliable(std::string_view name) {
    return name.find("无突变") != std::string_view::npos ||
           name.find(kExcellent) != std::string_view::npos ||
           name.find(kGood) != std::string_view::npos;
}

std::shared_ptr<Arena> ResultTable::new_texts() {
    return std::make_shared<Arena>(std::size_t{1} << 16, std::size_t{1} << 21);
}

std::string_view ResultTable::store(std::string_view text) {
    // A table made by since or split_off shares arenas for reading but has none to write to, so
    // its first add makes one.
    if (!own_texts_) {
        own_texts_ = new_texts();
        texts_.push_back(own_texts_);
    }
    return own_texts_->store(text);
}

void ResultTable::add(const Assembly& assembly, int& record_number) {
    constexpr std::string_view kNotCodons = "(注意：基因序列不是3的倍数)";
    const std::size_t length = utf8::length(assembly.sequence);
    std::string name = nucleotide_record_name(assembly, record_number);
    ++record_number;
    // Stored before the suffix goes onto the name, since the protein record is named by extending
    // the same string. Both records carry the same number.
    const Record nucleotide{store(name), store(assembly.sequence)};
    name += "_蛋白序列";
    if (length % 3 != 0) name += kNotCodons;
    const Record protein{store(name), length % 3 != 0
                                          ? store(kNotCodons)
                                          : store(translate_gene_to_amino_acid(
                                                nucleotide.text, assembly.genetic_code))};
    facts_.push_back(
        {std::string(assembly.grade), assembly.mutation_keys, is_reliable(nucleotide.name)});
    // The place is the size before the push below, so this has to come first.
    if (facts_.back().reliable) reliable_.push_back(nucleotides_.size());
    nucleotides_.push_back(nucleotide);
    proteins_.push_back(protein);
}

// A part's records point into the arenas of the table it came from.
void ResultTable::share_texts_of(const ResultTable& other) {
    // Holding the arena keeps the copied views valid after the other table is gone.
    for (const auto& arena : other.texts_)
        if (std::find(texts_.begin(), texts_.end(), arena) == texts_.end()) texts_.push_back(arena);
}

namespace {

template <class T>
void copy_tail(const std::vector<T>& from, std::size_t first, std::vector<T>& to) {
    to.assign(from.begin() + static_cast<std::ptrdiff_t>(first), from.end());
}

template <class T>
void move_tail(std::vector<T>& from, std::size_t first, std::vector<T>& to) {
    to.assign(std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(first)),
              std::make_move_iterator(from.end()));
    // `first` must not exceed the size: the iterators above would pass the end.
    from.resize(first);
}

}  // namespace

std::vector<std::size_t> ResultTable::reliable_from(std::size_t first) const {
    std::vector<std::size_t> places;
    // With reliable places 1, 4 and 6 and `first` 4, the result is 0 and 2.
    for (const std::size_t r : reliable_)
        if (r >= first) places.push_back(r - first);
    return places;
}

ResultTable ResultTable::since(std::size_t first) const {
    ResultTable part;
    part.share_texts_of(*this);
    copy_tail(nucleotides_, first, part.nucleotides_);
    copy_tail(facts_, first, part.facts_);
    copy_tail(proteins_, first, part.proteins_);
    part.reliable_ = reliable_from(first);
    return part;
}

ResultTable ResultTable::split_off(std::size_t first) {
    ResultTable part;
    part.share_texts_of(*this);
    // Taken before the erase below drops these places.
    part.reliable_ = reliable_from(first);
    std::erase_if(reliable_, [&](std::size_t r) { return r >= first; });
    move_tail(nucleotides_, first, part.nucleotides_);
    move_tail(facts_, first, part.facts_);
    move_tail(proteins_, first, part.proteins_);
    return part;
}

void ResultTable::append(ResultTable&& part) {
    share_texts_of(part);
    // Read before the nucleotides grow: with 5 records here, the part's places 0 and 2 become 5
    // and 7.
    const std::size_t offset = nucleotides_.size();
    for (const std::size_t r : part.reliable_) reliable_.push_back(offset + r);
    std::move(part.nucleotides_.begin(), part.nucleotides_.end(), std::back_inserter(nucleotides_));
    std::move(part.facts_.begin(), part.facts_.end(), std::back_inserter(facts_));
    std::move(part.proteins_.begin(), part.proteins_.end(), std::back_inserter(proteins_));
}

}  // namespace genestitch
