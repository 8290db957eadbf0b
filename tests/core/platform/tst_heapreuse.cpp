/*
 * Checks that ov::DropPages zeroes the whole pages inside a block and changes no other byte. Each
 * data row gives an offset into a page and a length; the test fills a larger buffer with 7, drops
 * the block, then compares every byte with a range worked out by separate rounding.
 */
#include "platform/HeapReuse.h"

#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

class TestHeapReuse : public QObject {
    Q_OBJECT
private slots:
    void dropPagesEmptiesWholePagesOnly_data();
    void dropPagesEmptiesWholePagesOnly();
};

void TestHeapReuse::dropPagesEmptiesWholePagesOnly_data()
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    QTest::addColumn<std::size_t>("offset");
    QTest::addColumn<std::size_t>("bytes");
    QTest::newRow("several megabytes from a page's middle") << page / 2 << 3 * (std::size_t(1) << 20) + 123;
    QTest::newRow("less than two pages: none whole") << std::size_t(1) << page + page / 2;
    QTest::newRow("exactly whole pages") << std::size_t(0) << 4 * page;
    QTest::newRow("nothing") << page / 3 << std::size_t(0);
}

// The whole pages inside the block read as zeros afterwards; every byte outside them, in the block
// or around it, keeps its value.
void TestHeapReuse::dropPagesEmptiesWholePagesOnly()
{
    QFETCH(std::size_t, offset);
    QFETCH(std::size_t, bytes);
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    // The length is a multiple of the page size, as aligned_alloc expects. A page before the block
    // and at least two after it show writes that stray outside.
    const std::size_t room = (bytes / page + 5) * page;
    auto* memory = static_cast<char*>(std::aligned_alloc(page, room));
    std::fill(memory, memory + room, char(7));
    char* block = memory + page + offset;
    ov::DropPages(block, bytes);

    const std::size_t start = page + offset;
    // Start rounds up and end rounds down. With 4096-byte pages, offset 1 and 6144 bytes, both
    // give 8192, so no page is whole. For zero bytes at offset 1365 the end would round down to
    // 4096, below the first whole page, hence the max.
    const std::size_t firstWhole = (start + page - 1) / page * page;
    const std::size_t endWhole = std::max((start + bytes) / page * page, firstWhole);
    for (std::size_t i = 0; i < room; ++i) {
        const char expected = i >= firstWhole && i < endWhole ? 0 : 7;
        if (memory[i] != expected)
            QFAIL(qPrintable(QStringLiteral("byte %1 is %2").arg(i).arg(int(memory[i]))));
    }
    std::free(memory);
}

QTEST_APPLESS_MAIN(TestHeapReuse)
#include "tst_heapreuse.moc"
