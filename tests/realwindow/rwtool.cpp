// rwtool: screen grabs and pixel queries for the real-window scenarios, so
// the scripts need nothing but Qt, xdotool and xclip.
//
//   rwtool grab OUT.png [WINID] [--settle MS] [--timeout MS] [--painted]
//                       [--unlike REF.png X Y W H] [--like REF.png X Y W H]
//       Grabs WINID (0 or missing: the whole screen) as it stands on the
//       screen. --painted waits until the grab is not all black (a mapped
//       window that has not painted yet shows the black root), --unlike waits
//       until the region differs from the same region of REF, --like until it
//       equals it; then --settle waits until MS milliseconds pass without any
//       change. Exit 0 when all conditions were met, 1 on timeout (the last
//       grab is still written so that it can be looked at).
//   rwtool size PNG                         -> "W H"
//   rwtool pixel PNG X Y                    -> "#rrggbb"
//   rwtool count PNG X Y W H COLOUR [TOL]   -> pixels of COLOUR (each channel
//                                              within TOL) in the rectangle
//   rwtool diff A AX AY B BX BY W H         -> pixels that differ between the
//                                              two W x H regions
//   rwtool crop PNG X Y W H OUT.png
//   rwtool blocks PNG X Y W H [COLOUR [TOL]]
//                                           -> "N M": of the M 2x2 blocks at
//                                              even image coordinates inside
//                                              the rectangle (only those with
//                                              a pixel of COLOUR, when given),
//                                              N are not of one colour
//   rwtool scale PNG FACTOR OUT.png         -> each pixel becomes a FACTOR x
//                                              FACTOR square
//
// Rectangles are clipped to the image. Colours are "#rrggbb".

#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail(const QString &message, int code = 2)
{
    std::fprintf(stderr, "rwtool: %s\n", qPrintable(message));
    std::exit(code);
}

int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 0);
    if (!ok)
        fail(QStringLiteral("not a number: %1").arg(text));
    return value;
}

QImage load(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        fail(QStringLiteral("cannot read image %1").arg(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

QRgb parseColour(const QString &text)
{
    const QColor colour = QColor::fromString(text);
    if (!colour.isValid())
        fail(QStringLiteral("not a colour: %1").arg(text));
    return colour.rgb();
}

bool closeTo(QRgb p, QRgb wanted, int tolerance)
{
    return std::abs(qRed(p) - qRed(wanted)) <= tolerance && std::abs(qGreen(p) - qGreen(wanted)) <= tolerance
        && std::abs(qBlue(p) - qBlue(wanted)) <= tolerance;
}

struct Region {
    QImage image;
    QRect rect;
};

Region region(const QString &path, int x, int y, int w, int h)
{
    QImage image = load(path);
    return {image, QRect(x, y, w, h) & image.rect()};
}

bool sameRegion(const QImage &a, const QImage &b, const QRect &rect)
{
    if (!a.rect().contains(rect) || !b.rect().contains(rect))
        return false;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

bool allBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

int grab(const QStringList &args)
{
    if (args.isEmpty())
        fail(QStringLiteral("grab: output file missing"));
    const QString out = args.at(0);
    WId window = 0;
    int settleMs = 0;
    int timeoutMs = 5000;
    bool waitPainted = false;
    struct RegionCondition {
        QImage reference;
        QRect rect;
        bool equal;
    };
    std::optional<RegionCondition> condition;

    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto next = [&] {
            if (++i >= args.size())
                fail(QStringLiteral("grab: %1 needs a value").arg(a));
            return args.at(i);
        };
        if (a == QLatin1String("--settle")) {
            settleMs = toInt(next());
        } else if (a == QLatin1String("--timeout")) {
            timeoutMs = toInt(next());
        } else if (a == QLatin1String("--painted")) {
            waitPainted = true;
        } else if (a == QLatin1String("--unlike") || a == QLatin1String("--like")) {
            const bool equal = a == QLatin1String("--like");
            const QImage reference = load(next());
            const int x = toInt(next());
            const int y = toInt(next());
            const int w = toInt(next());
            const int h = toInt(next());
            condition = RegionCondition{reference, QRect(x, y, w, h), equal};
        } else if (!a.startsWith(QLatin1String("--"))) {
            window = WId(a.toULongLong(nullptr, 0));
        } else {
            fail(QStringLiteral("grab: unknown option %1").arg(a));
        }
    }

    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        fail(QStringLiteral("grab: no screen"));

    auto take = [&] { return screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32); };
    auto conditionsMet = [&](const QImage &image) {
        if (image.isNull())
            return false;
        if (waitPainted && allBlack(image))
            return false;
        if (condition && sameRegion(image, condition->reference, condition->rect) != condition->equal)
            return false;
        return true;
    };

    QElapsedTimer clock;
    clock.start();
    QImage image = take();
    while (!conditionsMet(image) && clock.elapsed() < timeoutMs) {
        QThread::msleep(25);
        image = take();
    }
    bool ok = conditionsMet(image);
    if (ok && settleMs > 0) {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < settleMs) {
            if (clock.elapsed() >= timeoutMs) {
                ok = false;
                break;
            }
            QThread::msleep(25);
            const QImage again = take();
            if (again != image) {
                image = again;
                quiet.restart();
            }
        }
        ok = ok && conditionsMet(image);
    }
    if (image.isNull())
        fail(QStringLiteral("grab: nothing grabbed from window 0x%1").arg(window, 0, 16));
    if (!image.save(out, "PNG"))
        fail(QStringLiteral("grab: cannot write %1").arg(out));
    if (!ok)
        std::fprintf(stderr, "rwtool: grab: conditions not met within %d ms\n", timeoutMs);
    return ok ? 0 : 1;
}

int count(const QStringList &args)
{
    if (args.size() < 6)
        fail(QStringLiteral("count: PNG X Y W H COLOUR [TOL]"));
    const Region r = region(args[0], toInt(args[1]), toInt(args[2]), toInt(args[3]), toInt(args[4]));
    const QRgb wanted = parseColour(args[5]);
    const int tolerance = args.size() > 6 ? toInt(args[6]) : 0;
    long n = 0;
    for (int y = r.rect.top(); y <= r.rect.bottom(); ++y) {
        for (int x = r.rect.left(); x <= r.rect.right(); ++x) {
            if (closeTo(r.image.pixel(x, y), wanted, tolerance))
                ++n;
        }
    }
    std::printf("%ld\n", n);
    return 0;
}

int diff(const QStringList &args)
{
    if (args.size() != 8)
        fail(QStringLiteral("diff: A AX AY B BX BY W H"));
    const QImage a = load(args[0]);
    const QImage b = load(args[3]);
    const QPoint originA(toInt(args[1]), toInt(args[2]));
    const QPoint originB(toInt(args[4]), toInt(args[5]));
    const int w = toInt(args[6]);
    const int h = toInt(args[7]);
    long n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QPoint pa = originA + QPoint(x, y);
            const QPoint pb = originB + QPoint(x, y);
            // A pixel that one image lacks counts as a difference.
            if (!a.rect().contains(pa) || !b.rect().contains(pb)
                || (a.pixel(pa) & 0xffffff) != (b.pixel(pb) & 0xffffff))
                ++n;
        }
    }
    std::printf("%ld\n", n);
    return 0;
}

// A picture painted at one pixel per unit and enlarged 2x is made of
// uniform 2x2 blocks at even coordinates; one painted at device resolution
// has edges that cut through them.
int blocks(const QStringList &args)
{
    if (args.size() < 5 || args.size() > 7)
        fail(QStringLiteral("blocks: PNG X Y W H [COLOUR [TOL]]"));
    const Region r = region(args[0], toInt(args[1]), toInt(args[2]), toInt(args[3]), toInt(args[4]));
    const bool filtered = args.size() > 5;
    const QRgb wanted = filtered ? parseColour(args[5]) : 0;
    const int tolerance = args.size() > 6 ? toInt(args[6]) : 0;
    auto matches = [&](QRgb p) { return closeTo(p, wanted, tolerance); };
    long mixed = 0;
    long considered = 0;
    const int left = r.rect.left() + (r.rect.left() & 1);
    const int top = r.rect.top() + (r.rect.top() & 1);
    for (int y = top; y + 1 <= r.rect.bottom(); y += 2) {
        for (int x = left; x + 1 <= r.rect.right(); x += 2) {
            const QRgb p[4] = {r.image.pixel(x, y) & 0xffffff, r.image.pixel(x + 1, y) & 0xffffff,
                               r.image.pixel(x, y + 1) & 0xffffff, r.image.pixel(x + 1, y + 1) & 0xffffff};
            if (filtered && !matches(p[0]) && !matches(p[1]) && !matches(p[2]) && !matches(p[3]))
                continue;
            ++considered;
            if (p[1] != p[0] || p[2] != p[0] || p[3] != p[0])
                ++mixed;
        }
    }
    std::printf("%ld %ld\n", mixed, considered);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        fail(QStringLiteral("usage: rwtool grab|size|pixel|count|diff|crop|blocks|scale ..."));
    const QString command = QString::fromLocal8Bit(argv[1]);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (command == QLatin1String("grab")) {
        QGuiApplication app(argc, argv);
        return grab(args);
    }
    if (command == QLatin1String("size") && args.size() == 1) {
        const QImage image = load(args[0]);
        std::printf("%d %d\n", image.width(), image.height());
        return 0;
    }
    if (command == QLatin1String("pixel") && args.size() == 3) {
        const QImage image = load(args[0]);
        const QPoint p(toInt(args[1]), toInt(args[2]));
        if (!image.rect().contains(p))
            fail(QStringLiteral("pixel: %1,%2 lies outside the image").arg(p.x()).arg(p.y()));
        std::printf("%s\n", qPrintable(QColor(image.pixel(p)).name()));
        return 0;
    }
    if (command == QLatin1String("count"))
        return count(args);
    if (command == QLatin1String("diff"))
        return diff(args);
    if (command == QLatin1String("crop") && args.size() == 6) {
        const Region r = region(args[0], toInt(args[1]), toInt(args[2]), toInt(args[3]), toInt(args[4]));
        if (!r.image.copy(r.rect).save(args[5], "PNG"))
            fail(QStringLiteral("crop: cannot write %1").arg(args[5]));
        return 0;
    }
    if (command == QLatin1String("blocks"))
        return blocks(args);
    if (command == QLatin1String("scale") && args.size() == 3) {
        const QImage image = load(args[0]);
        const int factor = toInt(args[1]);
        if (factor < 1)
            fail(QStringLiteral("scale: factor must be at least 1"));
        if (!image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(args[2], "PNG"))
            fail(QStringLiteral("scale: cannot write %1").arg(args[2]));
        return 0;
    }
    fail(QStringLiteral("unknown command or wrong arguments: %1").arg(command));
}
