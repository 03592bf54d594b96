#pragma once

// Pages of a PDF drawn and compressed on several threads and written in order (reportpdf.cpp).

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform
{

// A page's objects ready to write: its bytes, and where its page object starts in them.
struct PackedPage {
    QByteArray bytes;
    qsizetype pageAt = 0;
};

// Takes the pages' contents in any order from any thread, packs each (compresses it and wraps
// it in its objects) on one of its helpers, and gives the packed pages back in page order.
// Without helpers a page is packed on the thread that puts it. pack must be safe to call from
// several threads at once.
class PagePacker
{
public:
    using Pack = std::function<PackedPage(int index, const QByteArray& content)>;

    PagePacker(int pages, int helpers, Pack pack);
    // Stops the helpers; pages not yet taken are dropped.
    ~PagePacker();
    PagePacker(const PagePacker&) = delete;
    PagePacker& operator=(const PagePacker&) = delete;

    // Hands over page index's content; waits while many are still to pack. False once stopped.
    bool put(int index, QByteArray content);
    // The next page in order, once packed; nothing after the last page or once stopped.
    std::optional<PackedPage> next();
    // Wakes whoever waits: put and next give up from here on.
    void stop();

private:
    void help();

    const int pages_;
    Pack pack_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, QByteArray>> waiting_;
    std::map<int, PackedPage> packed_;
    int taken_ = 0;
    bool stopping_ = false;
    std::size_t room_ = 0; // the most pages waiting to be packed
    std::vector<std::thread> helpers_;
};

} // namespace platform
