#pragma once
// The spelling check's side of the work that runs on a thread of its own: the speller, shared with
// the window under a lock, and the check of one copy of the page.

#include "files/WholeFile.h"
#include "spelling/Speller.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The speller, with the dictionaries and the user's word list loaded on first use. The worker
// thread holds the lock for one word at a time, so the window never waits long for it.
class LockedSpeller {
public:
    LockedSpeller(std::vector<std::string> dictionaryFolders, std::string wordList);

    template <class Use>
    auto With(Use use)
    {
        const std::lock_guard lock(mutex_);
        Load();
        return use(*speller_);
    }

    // Why the word list could not be read, once; nothing when it could.
    std::optional<ov::FileError> TakeListError();

private:
    void Load();

    std::mutex mutex_;
    std::unique_ptr<ov::Speller> speller_;
    std::vector<std::string> folders_;
    std::string wordList_;
    std::optional<ov::FileError> listError_;
};

struct SpellJob {
    std::uint64_t number; // the job is dropped once the latest job number moves past it
    std::shared_ptr<const std::u16string> text; // the worker's alone
    ov::Span first; // the part of the text checked first: what the editor shows
};

struct Misspelling {
    ov::Span span;
    bool mixed; // letters of both alphabets in one word
};

// Called with the misspelt words of the job's first part (`whole` false), then with those of the
// whole page (`whole` true).
using SpellReport = std::function<void(std::vector<Misspelling> found, bool whole)>;

// Checks the page of `job`; stops, reporting nothing more, as soon as `latest` passes the job.
void RunSpellJob(const SpellJob& job, LockedSpeller& speller, const std::atomic<std::uint64_t>& latest,
                 const SpellReport& report);
