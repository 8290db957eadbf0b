/*
 * Checks a copy of the page word by word with a speller shared under a lock. RunSpellJob goes
 * through LockedSpeller::With for each word, and the first such call loads the dictionaries and
 * the word list. Findings gather in one vector, reported as a copy after the job's first part and
 * again, sorted, at the end.
 */
#include "spelling/SpellWorker.h"

#include "platform/HeapReuse.h"
#include "spelling/WordList.h"

#include <algorithm>
#include <utility>

LockedSpeller::LockedSpeller(std::vector<std::string> dictionaryFolders, std::string wordList)
    : folders_(std::move(dictionaryFolders))
    , wordList_(std::move(wordList))
{
}

void LockedSpeller::Load()
{
    // With calls this holding mutex_, which is not recursive, so locking it again here would
    // deadlock.
    if (speller_)
        return;
    speller_ = std::make_unique<ov::Speller>(folders_);
    const ov::WordListRead list = ov::ReadWordList(wordList_);
    for (const std::u16string& word : list.words)
        speller_->Accept(word);
    listError_ = list.error;
}

std::optional<ov::FileError> LockedSpeller::TakeListError()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(listError_, std::nullopt);
}

void RunSpellJob(const SpellJob& job, LockedSpeller& speller, const std::atomic<std::uint64_t>& latest,
                 const SpellReport& report)
{
    const auto current = [&] { return latest.load(std::memory_order_relaxed) == job.number; };
    if (!current())
        return;
    const std::u16string_view text = *job.text;
    std::vector<Misspelling> found;
    const std::vector<ov::Span> stretches = ov::ShownStretches(text);
    ov::ForEachPageWord(
        text, stretches, job.first,
        [&](const ov::ShownWord& word) {
            const bool known = speller.With([&](ov::Speller& s) { return s.Knows(word.word, word.alphabet); });
            if (!known)
                found.push_back({word.span, word.alphabet == ov::Alphabet::Mixed});
            return current();
        },
        [&] { report(found, false); });
    // A large page's stretches take megabytes; like the copy, they leave no pages behind.
    ov::DropPages(stretches.data(), stretches.capacity() * sizeof(ov::Span));
    if (!current())
        return;
    // Words in view are found ahead of those above them: with a first part of 500 to 900, a word
    // at 600 precedes one at 20. SpellCheck::Take needs text order.
    std::sort(found.begin(), found.end(),
              [](const Misspelling& a, const Misspelling& b) { return a.span.begin < b.span.begin; });
    report(std::move(found), true);
}
