// Saves drafts of 3 and 7 lines in turn into a folder, forever, for the test
// that kills it at random instants. Prints "ready" once the first is saved.

#include "DraftFixtures.h"
#include "orders/DraftStore.h"

#include <QCoreApplication>

#include <cstdio>

using namespace korvel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DraftStore store(QString::fromLocal8Bit(argv[1]));
    const TPedido three = testing::draftOrder(3, QStringLiteral("TRES"));
    const TPedido seven = testing::draftOrder(7, QStringLiteral("SIETE"));
    for (long n = 0;; ++n) {
        if (!store.save(n % 2 == 0 ? three : seven).isEmpty())
            return 1;
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
