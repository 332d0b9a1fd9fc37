// The one shape of kept connections, with connections that count how often they are made and
// closed: one that the backplane no longer names while a read has it is never made a second
// time beside it, and goes once no read has it.
#include "backplane/backplane.h"
#include "transport/connection_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Counted {
    explicit Counted(const std::string&) { ++made; }
    ~Counted() { ++closed; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    static inline int made = 0;
    static inline int closed = 0;
};

struct CountedTraits {
    using Settings = std::string;
    using Key = std::string;
    using Connection = Counted;

    static const std::string& key_of(const std::string& settings) { return settings; }
    static void suit(Counted&, const std::string&) {}
    static bool named_by(const pacsdk::Backplane&, const std::string&) { return named; }
    static void tend(Counted&, pacsdk::Deadline::Clock::time_point) {}

    static inline bool named = true;
};

using Cache = pacsdk::ConnectionCache<CountedTraits>;

pacsdk::Deadline soon()
{
    return pacsdk::Deadline(std::chrono::milliseconds(50));
}

// A read that has the connection while the backplane forgets it; another that names it meanwhile
// waits for the first, as it would before, and finds the same connection after it.
void forget_while_held(Cache& cache, const pacsdk::Backplane& backplane)
{
    const std::optional<Cache::Lease> held = cache.take("line", soon());
    ASSERT_TRUE(held);
    CountedTraits::named = false;
    cache.keep_only(backplane);
    EXPECT_FALSE(cache.take("line", soon()));
    EXPECT_EQ(Counted::made, 1);
    CountedTraits::named = true;
}

TEST(ConnectionCache, AConnectionForgottenWhileHeldIsNeverMadeTwice)
{
    Counted::made = Counted::closed = 0;
    const pacsdk::Backplane backplane;
    {
        Cache cache;
        forget_while_held(cache, backplane);
        EXPECT_TRUE(cache.take("line", soon()));
        EXPECT_EQ(Counted::made, 1);
        EXPECT_EQ(Counted::closed, 0);
        // No read has it now: forgotten, it goes at once.
        CountedTraits::named = false;
        cache.keep_only(backplane);
        EXPECT_EQ(Counted::closed, 1);
        CountedTraits::named = true;
        // One that a read has when all go stays until the cache does.
        const std::optional<Cache::Lease> held = cache.take("line", soon());
        cache.close_all();
        EXPECT_EQ(Counted::closed, 1);
    }
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::closed, 2);
}

} // namespace
