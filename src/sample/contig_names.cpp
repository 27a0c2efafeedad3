/*
 * Gives each gene a distinct name in two passes, returned in the order of the IDs. Genes whose
 * first word is valid and unshared keep that word; the rest take their whole ID with other
 * characters replaced, numbered where that name is taken. Between the passes an empty name marks a
 * gene still to be named.
 */
#include "sample/contig_names.hpp"

#include <map>
#include <set>

namespace genestitch {

namespace {

// The characters VCF allows in a contig ID. The first may not be '*' or '=', nor '#', which would
// make a record's line read as a header line.
bool is_contig_character(char c, bool first) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c == '*' || c == '=' || c == '#') return !first;
    return std::string_view("!#$%&+./:;?@^_|~-").find(c) != std::string_view::npos;
}

bool is_valid_contig(std::string_view id) {
    if (id.empty()) return false;
    for (std::size_t i = 0; i < id.size(); ++i)
        if (!is_contig_character(id[i], i == 0)) return false;
    return true;
}

std::string with_contig_characters(std::string_view id) {
    std::string out(id.empty() ? "_" : id);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!is_contig_character(out[i], i == 0)) out[i] = '_';
    return out;
}

std::string_view first_word(std::string_view gene_id) {
    return gene_id.substr(0, gene_id.find_first_of(" \t"));
}

}  // namespace

std::vector<std::string> contig_names(const std::vector<std::string_view>& gene_ids) {
    std::map<std::string, int, std::less<>> first_words;
    for (const std::string_view id : gene_ids) ++first_words[std::string(first_word(id))];
    std::vector<std::string> names(gene_ids.size());
    std::set<std::string, std::less<>> taken;
    // The first words are all settled before any name is made up, so a replaced ID cannot take the
    // word of a gene further down the list.
    for (std::size_t g = 0; g < gene_ids.size(); ++g) {
        const std::string_view word = first_word(gene_ids[g]);
        if (is_valid_contig(word) && first_words.find(word)->second == 1) {
            names[g] = word;
            taken.insert(names[g]);
        }
    }
    for (std::size_t g = 0; g < gene_ids.size(); ++g) {
        if (!names[g].empty()) continue;
        const std::string base = with_contig_characters(gene_ids[g]);
        names[g] = base;
        // Two genes both called "a b" share the first word "a", so they become a_b and a_b_2.
        for (int n = 2; taken.count(names[g]) != 0; ++n) names[g] = base + "_" + std::to_string(n);
        taken.insert(names[g]);
    }
    return names;
}

}  // namespace genestitch
