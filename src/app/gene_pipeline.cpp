/*
 * Runs the analysis over a list of genes, one by one or on several threads, and returns their
 * tracks in the order of the list. Side by side, each gene speaks to a held session whose output
 * and result steps are replayed on the calling thread in gene order. The run's result table and
 * files are thus touched by one thread in either case.
 */
#include "app/gene_pipeline.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "session/held_session.hpp"

namespace genestitch {

namespace {

std::vector<GeneTrack> analyse_one_after_another(Session& session,
                                                 const std::vector<GeneInFile>& genes,
                                                 ResultTable& results, ResultFiles& files) {
    std::vector<GeneTrack> tracks;
    // Shared by the tables of all genes in this loop.
    const auto texts = ResultTable::new_texts();
    for (const GeneInFile& gene : genes) {
        GeneRecords records{ResultTable(texts), {}, [&](ResultTable&& added) {
                                results.append(std::move(added));
                                files.checkpoint(session, results);
                            }};
        tracks.push_back(analyse_gene(session, gene, records));
    }
    return tracks;
}

// Each worker takes the next gene not yet taken; this thread replays the genes' output in order
// and is the only one to touch the session and the run's result table.
std::vector<GeneTrack> analyse_side_by_side(Session& session, const std::vector<GeneInFile>& genes,
                                            ResultTable& results, ResultFiles& result_files,
                                            unsigned at_once) {
    OrderedOutput output(genes.size(), kHeldBytesPerGene, kHeldBytesAhead);
    std::vector<std::optional<GeneTrack>> tracks(genes.size());
    // Hands each place out once: with three genes and two workers, 0 and 1 go first and 2 to
    // whoever is free sooner; a worker that draws 3 stops.
    std::atomic<std::size_t> next = 0;
    const Workspace& files = session.files();
    const auto work = [&] {
        const auto texts = ResultTable::new_texts();  // this worker's genes' records
        for (std::size_t g; (g = next.fetch_add(1)) < genes.size() && !output.cancelled();) {
            HeldSession held(output, g, files);
            GeneRecords records{ResultTable(texts), {}, [&](ResultTable&& added) {
                                    // The step runs after this callback has returned, so it must
                                    // own the records; a shared pointer also keeps the lambda
                                    // copyable, which a moved-in table might not.
                                    auto part = std::make_shared<ResultTable>(std::move(added));
                                    held.in_turn([&results, &result_files, part](Session& real) {
                                        results.append(std::move(*part));
                                        result_files.checkpoint(real, results);
                                    });
                                }};
            try {
                // The slot is filled before the gene's end is announced, since the replaying
                // thread reads it afterwards.
                tracks[g] = analyse_gene(held, genes[g], records);
                held.end();
            } catch (const OrderedOutput::Cancelled&) {
                return;
            } catch (...) {
                // The failure is handed over with the gene's end; let out of the thread's
                // function, it would terminate the program.
                held.end(std::current_exception());
            }
        }
    };
    std::vector<GeneTrack> in_order;
    {
        std::vector<std::jthread> workers;
        // Declared after the workers, so that it runs first when this block is left by a failure:
        // workers waiting for their turn are let go before they are joined.
        struct CancelOnExit {
            OrderedOutput& output;
            ~CancelOnExit() { output.cancel(); }
        } cancel_on_exit{output};
        // More workers than genes would find nothing to take.
        for (unsigned w = 0; w < std::min<std::size_t>(at_once, genes.size()); ++w)
            workers.emplace_back(work);
        for (std::size_t g = 0; g < genes.size(); ++g) {
            output.replay(session, g);
            in_order.push_back(std::move(*tracks[g]));
        }
    }
    return in_order;
}

}  // namespace

unsigned genes_at_once(unsigned threads) {
    // The machine's thread count may be reported as 0 when unknown, which the lower bound turns
    // into 1.
    return std::clamp(threads != 0 ? threads : std::thread::hardware_concurrency(), 1u,
                      kMostGenesAtOnce);
}

std::vector<GeneTrack> analyse_genes(Session& session, const std::vector<GeneInFile>& genes,
                                     ResultTable& results, ResultFiles& files, unsigned at_once) {
    // With one gene or one worker there is nothing to reorder, so the real session is used
    // directly.
    if (at_once <= 1 || genes.size() <= 1)
        return analyse_one_after_another(session, genes, results, files);
    return analyse_side_by_side(session, genes, results, files, at_once);
}

}  // namespace genestitch
