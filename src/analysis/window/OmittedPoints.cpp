/*
 * Builds one sentence from (frequency, reason) pairs for frequencies the solver left out. The
 * pairs are sorted and grouped by reason, and the groups keep the order of each reason's lowest
 * frequency. A reason seen at several frequencies is named with its count and range. Only the
 * first three single-frequency reasons are named; later ones are gathered into one closing "more"
 * part. Empty input gives an empty string.
 */
#include "OmittedPoints.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// The decimals shrink as the number grows: 3.5 gives "3.500", 145.2 gives "145.20", and 1296 gives
// "1296.0".
QString number(double f) { return QString::number(f, 'f', f < 10 ? 3 : f < 1000 ? 2 : 1); }
QString mhz(double f) { return number(f) + QStringLiteral(" MHz"); }

} // namespace

QString omittedSentence(std::vector<std::pair<double, QString>> omitted)
{
    if (omitted.empty())
        return {};
    // Pairs sort by frequency first, so the first time a reason appears in the loop below is its
    // lowest frequency.
    std::sort(omitted.begin(), omitted.end());
    // One entry per reason, in order of its lowest frequency.
    std::map<QString, std::vector<double>> byReason;
    std::vector<QString> order;
    for (const auto &[f, why] : omitted) {
        auto &list = byReason[why];
        if (list.empty())
            order.push_back(why);
        list.push_back(f);
    }
    // Many single ones (a broken gain differs in its figure each time) are
    // named together after the first few.
    constexpr int NamedSingly = 3;
    QStringList parts;
    std::vector<double> rest;
    int singles = 0;
    for (const QString &why : order) {
        const auto &list = byReason[why];
        // singles counts only reasons met at one frequency. Reasons with several frequencies are
        // always named. Example: single reasons A, B, C and D plus E at five frequencies gives A,
        // B, C, E's range, and D in rest.
        if (list.size() == 1 && singles++ >= NamedSingly) {
            rest.push_back(list.front());
            continue;
        }
        parts << (list.size() == 1 ? QStringLiteral("%1 (%2)").arg(mhz(list.front()), why)
                                   : QStringLiteral("%1 frequencies from %2 to %3 (%4)")
                                         .arg(list.size())
                                         .arg(number(list.front()), mhz(list.back()), why));
    }
    if (!rest.empty()) {
        std::sort(rest.begin(), rest.end());
        // rest is sorted again so the closing part runs from its lowest to its highest frequency.
        parts << (rest.size() == 1 ? QStringLiteral("and %1 more").arg(mhz(rest.front()))
                                   : QStringLiteral("%1 more from %2 to %3, each for the same kind of reason")
                                         .arg(rest.size())
                                         .arg(number(rest.front()), mhz(rest.back())));
    }
    return QStringLiteral("Left out: ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}
