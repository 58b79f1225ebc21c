/*
 * Formats the three variants of the status line and picks its colour from the flow of commands.
 * The text functions keep no state, while update compares the command count with the one from the
 * last draw that saw new data and carries the idle, blink and colour state between draws.
 */
#include "StatusDisplay.h"

#include <cstdio>

#include "ScrambledName.h"

namespace vkflight {

namespace {
VKF_SCRAMBLED(kLabelA, "Vaskel")
VKF_SCRAMBLED(kLabelB, " SimuShell")
constexpr const char* kVersionText = " [1.6.0] ";
constexpr const char* kNotice = " FCS link ";
}  // namespace

const char* StatusDisplay::typeCode(int type)
{
    static const char* const codes[] = {"FW", "MR", "QP", "HC", "UF", "TR"};
    return type >= 1 && type <= 6 ? codes[type - 1] : "??";
}

size_t StatusDisplay::text(int commandType, int modelType, float fps, char* out, size_t size)
{
    char a[kLabelA.Size()], b[kLabelB.Size()];
    int n = std::snprintf(out, size, "%s%s%s[%s][Aft:%s]%s[%.1f fps]", kLabelA.Reveal(a), kLabelB.Reveal(b),
                          kVersionText, typeCode(commandType), typeCode(modelType), kNotice, double(fps));
    if (n < 0)
        n = 0;
    // snprintf returns the length the full line would need, so a 70-character line in a 64-byte
    // buffer returns 63, the length actually stored. size must be at least 1.
    return size_t(n) < size ? size_t(n) : size - 1;
}

size_t StatusDisplay::failureText(unsigned port, const char* reason, char* out, size_t size)
{
    char a[kLabelA.Size()], b[kLabelB.Size()];
    int n = std::snprintf(out, size, "%s%s%s[UDP port %u not bound: %s]", kLabelA.Reveal(a),
                          kLabelB.Reveal(b), kVersionText, port, reason ? reason : "");
    if (n < 0)
        n = 0;
    return size_t(n) < size ? size_t(n) : size - 1;
}

size_t StatusDisplay::keyFailureText(int modelType, const char* reason, char* out, size_t size)
{
    char a[kLabelA.Size()], b[kLabelB.Size()];
    int n = std::snprintf(out, size, "%s%s%s[Aft:%s][no link key: %s]", kLabelA.Reveal(a), kLabelB.Reveal(b),
                          kVersionText, typeCode(modelType), reason ? reason : "");
    if (n < 0)
        n = 0;
    return size_t(n) < size ? size_t(n) : size - 1;
}

StatusDisplay::Colour StatusDisplay::update(uint64_t commandCount, bool designMode)
{
    // A count that has not grown means a draw without new data. The last colour holds for ten such
    // draws and the eleventh resets it, so short gaps between command blocks do not show.
    if (commandCount <= seenCount_) {
        if (++idleDraws_ > 10)
            colour_ = designMode ? Colour{0.8f, 0.3f, 0.3f} : Colour{1.0f, 1.0f, 1.0f};
        return colour_;
    }
    // Counts draws with new data, not command blocks, so the shade flips on every tenth such draw
    // however many blocks arrived.
    if (++dataDraws_ % 10 == 0)
        blink_ = !blink_;
    if (designMode)
        colour_ = blink_ ? Colour{0.9f, 0.71f, 0.71f} : Colour{0.9f, 0.7f, 0.7f};
    else
        colour_ = blink_ ? Colour{0.56f, 0.88f, 0.73f} : Colour{0.5625f, 0.8828f, 0.7305f};
    seenCount_ = commandCount;
    idleDraws_ = 0;
    return colour_;
}

}  // namespace vkflight
