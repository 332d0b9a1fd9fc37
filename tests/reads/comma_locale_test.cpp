// CTest runs this program once more under a locale whose decimal mark is a comma. This
// test proves that the locale was really in force there, so that the number texts of the
// other tests were checked under it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace
{

TEST(CommaLocale, IsTheEnvironmentsLocale)
{
    if (qEnvironmentVariableIsEmpty("MORVANE_TEST_COMMA_LOCALE"))
        GTEST_SKIP() << "run without a comma locale";
    const locale_t environment = newlocale(LC_ALL_MASK, "", nullptr);
    ASSERT_NE(environment, nullptr)
        << "the locale " << qgetenv("LC_ALL").constData() << " is missing; it is made from the "
        << "sources of Debian's locales package";
    EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, environment), ",");
    freelocale(environment);
}

} // namespace
