// printf-style formatting of UTF-16 text into an XU2Output target.
//
// Conversions: d i (signed), u o x X (unsigned), c (one UTF-16 unit), s (UTF-16 string, "(null)" for a
// null pointer) and %%. Flags - 0 + space #, a width and a precision (digits or *), and the size
// modifiers hh h l ll I64. As in the Windows model that callers follow, l is the 32-bit LONG; ll and I64
// are 64-bit. An unknown conversion is copied to the output as written.
//
// Literal text and digits arrive as runs, padding as a repeated character, signs, prefixes and %c as
// single characters. The result is the number of characters produced, or -1 for a null target or format.
#include "platform/ufx/ufx12.h"

namespace {

enum class Size { Default, Char, Short, Long, LongLong };

struct Spec {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
};

class Writer {
public:
    explicit Writer(ufx::XU2Output* target) : target_(target) {}
    void run(const WCHAR* text, int count) {
        if (count <= 0) return;
        target_->PutRun(text, count);
        total_ += count;
    }
    void repeat(int count, WCHAR ch) {
        if (count <= 0) return;
        target_->PutRepeated(count, ch);
        total_ += count;
    }
    void put(WCHAR ch) {
        target_->PutChar(ch);
        ++total_;
    }
    int total() const { return total_; }

private:
    ufx::XU2Output* target_;
    int total_ = 0;
};

void write_integer(Writer& w, const Spec& s, unsigned long long magnitude, bool negative, unsigned base, bool upper) {
    WCHAR digits[64];
    int n = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (!(magnitude == 0 && s.precision == 0)) {
        do {
            digits[n++] = static_cast<WCHAR>(alphabet[magnitude % base]);
            magnitude /= base;
        } while (magnitude != 0);
    }
    for (int i = 0; i < n / 2; ++i) {
        WCHAR t = digits[i];
        digits[i] = digits[n - 1 - i];
        digits[n - 1 - i] = t;
    }
    WCHAR prefix[2];
    int prefixLength = 0;
    if (negative)
        prefix[prefixLength++] = u'-';
    else if (s.plus)
        prefix[prefixLength++] = u'+';
    else if (s.space)
        prefix[prefixLength++] = u' ';
    if (s.alt && n != 0 && !(n == 1 && digits[0] == u'0')) {
        if (base == 16) {
            prefix[prefixLength++] = u'0';
            prefix[prefixLength++] = upper ? u'X' : u'x';
        } else if (base == 8) {
            prefix[prefixLength++] = u'0';
        }
    }
    int zeros = s.precision > n ? s.precision - n : 0;
    int body = prefixLength + zeros + n;
    int pad = s.width > body ? s.width - body : 0;
    bool zeroPad = s.zero && !s.left && s.precision < 0;
    if (!s.left && !zeroPad) w.repeat(pad, u' ');
    for (int i = 0; i < prefixLength; ++i) w.put(prefix[i]);
    if (zeroPad) w.repeat(pad, u'0');
    w.repeat(zeros, u'0');
    w.run(digits, n);
    if (s.left) w.repeat(pad, u' ');
}

int parse_number(const WCHAR*& p) {
    int v = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (v < 100000000) v = v * 10 + (*p - u'0');
        ++p;
    }
    return v;
}

}  // namespace

int _Xu2_vxprintf(ufx::XU2Output* target, const WCHAR* format, va_list args) {
    if (target == nullptr || format == nullptr) return -1;
    va_list ap;
    va_copy(ap, args);
    Writer w(target);
    const WCHAR* p = format;
    while (*p != 0) {
        const WCHAR* start = p;
        while (*p != 0 && *p != u'%') ++p;
        w.run(start, static_cast<int>(p - start));
        if (*p == 0) break;
        const WCHAR* conversion = p++;
        Spec s;
        for (;; ++p) {
            if (*p == u'-')
                s.left = true;
            else if (*p == u'0')
                s.zero = true;
            else if (*p == u'+')
                s.plus = true;
            else if (*p == u' ')
                s.space = true;
            else if (*p == u'#')
                s.alt = true;
            else
                break;
        }
        if (*p == u'*') {
            ++p;
            s.width = va_arg(ap, int);
            if (s.width < 0) {
                s.left = true;
                s.width = s.width == INT32_MIN ? 0 : -s.width;
            }
        } else {
            s.width = parse_number(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                s.precision = va_arg(ap, int);
                if (s.precision < 0) s.precision = -1;
            } else {
                s.precision = parse_number(p);
            }
        }
        if (*p == u'h') {
            ++p;
            s.size = Size::Short;
            if (*p == u'h') {
                ++p;
                s.size = Size::Char;
            }
        } else if (*p == u'l') {
            ++p;
            s.size = Size::Long;
            if (*p == u'l') {
                ++p;
                s.size = Size::LongLong;
            }
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            p += 3;
            s.size = Size::LongLong;
        }
        WCHAR c = *p;
        if (c == 0) break;
        ++p;
        switch (c) {
            case u'd':
            case u'i': {
                long long v;
                switch (s.size) {
                    case Size::Char: v = static_cast<signed char>(va_arg(ap, int)); break;
                    case Size::Short: v = static_cast<short>(va_arg(ap, int)); break;
                    case Size::LongLong: v = va_arg(ap, long long); break;
                    default: v = static_cast<int32_t>(va_arg(ap, int)); break;
                }
                unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                                     : static_cast<unsigned long long>(v);
                write_integer(w, s, magnitude, v < 0, 10, false);
                break;
            }
            case u'u':
            case u'o':
            case u'x':
            case u'X': {
                unsigned long long v;
                switch (s.size) {
                    case Size::Char: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
                    case Size::Short: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
                    case Size::LongLong: v = va_arg(ap, unsigned long long); break;
                    default: v = static_cast<uint32_t>(va_arg(ap, unsigned)); break;
                }
                Spec unsignedSpec = s;
                unsignedSpec.plus = unsignedSpec.space = false;
                write_integer(w, unsignedSpec, v, false, c == u'u' ? 10 : c == u'o' ? 8 : 16, c == u'X');
                break;
            }
            case u'c': {
                auto ch = static_cast<WCHAR>(va_arg(ap, int));
                if (!s.left) w.repeat(s.width - 1, u' ');
                w.put(ch);
                if (s.left) w.repeat(s.width - 1, u' ');
                break;
            }
            case u's': {
                const WCHAR* text = va_arg(ap, const WCHAR*);
                if (text == nullptr) text = u"(null)";
                int n = 0;
                while (text[n] != 0 && (s.precision < 0 || n < s.precision)) ++n;
                if (!s.left) w.repeat(s.width - n, u' ');
                w.run(text, n);
                if (s.left) w.repeat(s.width - n, u' ');
                break;
            }
            case u'%': w.put(u'%'); break;
            default: w.run(conversion, static_cast<int>(p - conversion)); break;
        }
    }
    va_end(ap);
    return w.total();
}
