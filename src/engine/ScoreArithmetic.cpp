#include "engine/ScoreArithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace lintavo::ScoreArithmetic {

namespace {

// The digits d0 d1 ... d14 and exponent e of x = d0.d1...d14 × 10^e.
struct Decimal15 {
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal15 DecimalOf(double x) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    Decimal15 d;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p != result.ptr) {  // e+XX or e-XX
        std::from_chars(p + 2, result.ptr, d.exponent);
        if (p[1] == '-') d.exponent = -d.exponent;
    }
    return d;
}

bool IsSmallInteger(double x) {
    return x >= 0 && x < 1e15 && x == std::floor(x);
}

}  // namespace

double Reduce15(double x) {
    if (IsSmallInteger(x) || !std::isfinite(x)) return x;
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14).ptr;
    double reduced = x;
    std::from_chars(buffer, end, reduced);
    return reduced;
}

Cents CentsOf(double value) {
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (IsSmallInteger(value)) return static_cast<Cents>(value) * 100;
    const Decimal15 d = DecimalOf(value);
    // value × 100 = digits × 10^(exponent − 12)
    int shift = d.exponent - 12;
    Cents cents = d.digits;
    if (shift >= 0) {
        while (shift-- > 0) cents *= 10;
        return cents;
    }
    if (shift < -16) return 0;
    Cents divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    const Cents remainder = cents % divisor;
    cents /= divisor;
    if (remainder * 2 >= divisor) ++cents;
    return cents;
}

Cents ScoreCents(double sum, int words, int weight) {
    const double quotient = sum / words;
    const double hundredths = (weight == 1 ? quotient : quotient * weight) * 100;
    // Each reduction to fifteen digits moves a value by at most 5e-15 of it,
    // so below 1e10 hundredths the exact value lies within 1e-3 of this one:
    // unless that is near a half, both round to the same hundredth.
    if (hundredths >= 0 && hundredths < 1e10) {
        const double whole = std::floor(hundredths);
        const double fraction = hundredths - whole;
        if (std::abs(fraction - 0.5) > 1e-3)
            return static_cast<Cents>(static_cast<std::uint64_t>(whole)) + (fraction > 0.5 ? 1 : 0);
    }
    double score = Reduce15(quotient);
    if (weight != 1) score = Reduce15(score * weight);
    return CentsOf(score);
}

std::string CentsText(Cents cents) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(cents % 10)));
        cents /= 10;
    } while (cents != 0);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    digits.insert(digits.size() - 2, 1, '.');
    return digits;
}

double CentsValue(Cents cents) {
    // Both operands are exact below 2^53, and the division rounds correctly,
    // so the quotient is the double nearest to the decimal text.
    if (cents < (Cents{1} << 53))
        return static_cast<double>(static_cast<std::uint64_t>(cents)) / 100.0;
    const std::string text = CentsText(cents);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace lintavo::ScoreArithmetic
