// Fix64 square root, trigonometry and text forms; FixVector3 normalisation.
#include "foundation/Fix64.h"

#include "foundation/FixVector3.h"
#include "foundation/StringFormat.h"
#include "foundation/DebugHelper.h"

#include <cmath>

namespace rpg {
namespace {

void LogFailure(const Fix64::Result& result) {
    DebugHelper::LogError(result.Message());
}

// The value of a failure is zero, which is what the logging wrappers hand back to their callers.
Fix64::Result Failure(FixError error, Fix64 badInput = Fix64::Zero) noexcept {
    return {Fix64::Zero, error, badInput};
}

Fix64::Result Success(Fix64 value) noexcept {
    return {value, FixError::None, Fix64::Zero};
}

// Does no range check; Sin folds its angle into 0 to 90 before calling.
Fix64 Lookup(std::int64_t degrees) noexcept {
    return Fix64::FromRaw(Fix64::SIN_TABLE[static_cast<std::size_t>(degrees)]);
}

} // namespace

std::string Fix64::Result::Message() const {
    switch (error) {
    case FixError::None: return {};
    case FixError::SqrtError: return "sqrt error";
    case FixError::Overflow: return "Overflow";
    case FixError::BadAsinInput: return "Bad Asin Input:" + StringFormat::DefaultText(static_cast<double>(badInput));
    }
    return {};
}

Fix64 Fix64::Pow(Fix64 x, int n) noexcept {
    if (n < 1) {
        return One;
    }
    if (n == 1) {
        return x;
    }
    // Halving the exponent keeps the number of products small: for n = 5, h is x squared and the
    // result is (h * x) * h. Regrouping these products may change the last bits of a fixed-point
    // result.
    const Fix64 h = Pow(x, n / 2);
    return (n % 2 == 0) ? h * h : (h * x) * h;
}

Fix64::Result Fix64::TrySqrt(Fix64 f, int numberIterations) noexcept {
    const std::int64_t raw = f.m_rawValue;
    if (raw < 0) {
        return Failure(FixError::SqrtError);
    }
    if (raw == 0) {
        return Success(Zero);
    }
    // Newton's method on raw values. The extra shift of scaled keeps the quotient in the same
    // scale as g. For 4.0 (raw 16384) g runs 10240, 8396, 8194, 8191, 8192, which is 2.0.
    std::int64_t g = WrapAdd(raw, ONE) >> 1;
    const std::int64_t scaled = WrapShl(raw, FRACTIONAL_PLACES);
    for (int i = 0; i < numberIterations; ++i) {
        // Guards the division below, as g can reach zero through rounding or wrapping.
        if (g == 0) {
            return Failure(FixError::Overflow);
        }
        g = WrapAdd(WrapDiv(scaled, g), g) >> 1;
    }
    // A negative g shows that the wrapping arithmetic overflowed on a large input.
    if (g < 0) {
        return Failure(FixError::Overflow);
    }
    return Success(FromRaw(g));
}

Fix64::Result Fix64::TrySqrt(Fix64 f) noexcept {
    // The start value (f + 1) / 2 is far from the root for large f.
    int iterations = 16;
    // At 4096 per unit the limits are 100 and 1000: 8 passes up to 100, 12 up to 1000, and 16
    // above.
    if (f.m_rawValue <= 409600) {
        iterations = 8;
    } else if (f.m_rawValue <= 4096000) {
        iterations = 12;
    }
    return TrySqrt(f, iterations);
}

Fix64::Result Fix64::TryAsin(Fix64 F) noexcept {
    const Fix64 a = Abs(F);
    if (a > One) {
        return Failure(FixError::BadAsinInput, a);
    }
    const Result root = TrySqrt(One - a);
    if (!root.ok()) {
        return root;
    }
    // Polynomial approximation of arcsine in Horner form (coefficients × 4096, truncated).
    const Fix64 p = FromRaw(6433) + a * (FromRaw(-868) + a * (FromRaw(304) + a * FromRaw(-76)));
    // Computes pi/2 - sqrt(1 - a) * p(a) for the magnitude a. At a = 1 the root is zero and leaves
    // pi/2; the sign of F is put back afterwards.
    Fix64 r = PI / 2 - root.value * p;
    if (F < Zero) {
        r = -r;
    }
    return Success(r);
}

Fix64::Result Fix64::TryAtan(Fix64 F) noexcept {
    const Result root = TrySqrt(One + F * F);
    if (!root.ok()) {
        return root;
    }
    // Uses atan(F) = asin(F / sqrt(1 + F * F)), so errors from the root or from TryAsin pass
    // through.
    return TryAsin(F / root.value);
}

Fix64::Result Fix64::TryAtan2(Fix64 F1, Fix64 F2) noexcept {
    if (F1.m_rawValue == 0 && F2.m_rawValue == 0) {
        return Success(Zero);
    }
    if (F2 > Zero) {
        return TryAtan(F1 / F2);
    }
    if (F2 < Zero) {
        // In the left half-plane the angle is worked out without signs, then mirrored: (1, -1)
        // gives pi - pi/4 = 3pi/4, and (-1, -1) gives its negative.
        Result t = TryAtan(Abs(F1 / F2));
        if (!t.ok()) {
            return t;
        }
        t.value = PI - t.value;
        if (F1 < Zero) {
            t.value = -t.value;
        }
        return t;
    }
    // F2 is zero here, so the quotient is avoided and the sign of F1 alone picks the angle.
    return Success(F1 < Zero ? -(PI / 2) : PI / 2);
}

namespace {

// After a failure the caller gets zero and only the log tells it from a real zero. Code that must
// know uses the Try form.
Fix64 ValueOrLog(const Fix64::Result& result) {
    if (!result.ok()) {
        LogFailure(result);
    }
    return result.value;
}

} // namespace

Fix64 Fix64::Sqrt(Fix64 f, int numberIterations) noexcept {
    return ValueOrLog(TrySqrt(f, numberIterations));
}
Fix64 Fix64::Sqrt(Fix64 f) noexcept {
    return ValueOrLog(TrySqrt(f));
}
Fix64 Fix64::Asin(Fix64 F) noexcept {
    return ValueOrLog(TryAsin(F));
}
Fix64 Fix64::Atan(Fix64 F) noexcept {
    return ValueOrLog(TryAtan(F));
}
Fix64 Fix64::Atan2(Fix64 F1, Fix64 F2) noexcept {
    return ValueOrLog(TryAtan2(F1, F2));
}

Fix64 Fix64::Sin(Fix64 i) noexcept {
    // A remainder gives the same angle as adding 2π until non-negative, without looping.
    std::int64_t raw = i.m_rawValue;
    if (raw < 0) {
        raw %= PiTimes2;
        if (raw < 0) {
            raw += PiTimes2;
        }
    }
    if (raw > PiTimes2) {
        raw %= PiTimes2;
    }
    // Scales the raw angle up so that the integer division below yields whole degrees. Raw 6435, a
    // quarter turn, gives k = 90. The fraction of a degree is dropped, so the sine moves in
    // one-degree steps.
    const std::int64_t n = ((raw * 100000000) >> FRACTIONAL_PLACES) << FRACTIONAL_PLACES;
    const std::int64_t k = n / 7145244444LL;
    // Symmetry reduces the turn to one quarter: 120 reads entry 60, 200 reads entry 20 negated,
    // and 300 reads entry 60 negated.
    if (k <= 90) {
        return Lookup(k);
    }
    if (k <= 180) {
        return Lookup(180 - k);
    }
    if (k <= 270) {
        return -Lookup(k - 180);
    }
    return -Lookup(360 - k);
}

Fix64 Fix64::Cos(Fix64 i) noexcept {
    // Adds a quarter turn, as cos(i) = sin(i + pi/2); for i = 0 this reads table entry 90.
    return Sin(FromRaw(WrapAdd(i.m_rawValue, std::int64_t{6435})));
}

Fix64 Fix64::Tan(Fix64 i) noexcept {
    return Sin(i) / Cos(i);
}

std::string Fix64::ToString() const {
    const bool negative = m_rawValue < 0;
    // Negates in unsigned arithmetic, because the lowest 64-bit value has no positive signed
    // counterpart.
    const std::uint64_t magnitude =
        negative ? 0ull - static_cast<std::uint64_t>(m_rawValue) : static_cast<std::uint64_t>(m_rawValue);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude >> FRACTIONAL_PLACES);
    // 1/4096 = 0.000244140625 exactly: twelve decimals cover every fraction.
    std::uint64_t fraction = (magnitude & (ONE - 1)) * 244140625ull;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros that to_string drops: 1/4096 gives nine digits and needs
        // three zeros in front. For 0.25 the digits 250000000000 are then trimmed to "25".
        digits.insert(0, 12 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.';
        text += digits;
    }
    return text;
}

std::string Fix64::ToStringRound(int round) const {
    const double value = static_cast<double>(static_cast<float>(*this));
    // Limits the places to 0 to 15, so a negative count rounds to a whole number.
    const int places = round < 0 ? 0 : (round > 15 ? 15 : round);
    const double scale = std::pow(10.0, places);
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 with no places
    // becomes 2.
    const double rounded = std::nearbyint(value * scale) / scale;
    return StringFormat::DefaultText(static_cast<float>(rounded));
}

void FixVector3::Normalize() noexcept {
    const Fix64 s = SqrMagnitude(*this);
    // A zero vector has no direction and stays as it is, which also avoids dividing by zero.
    if (s == Fix64::Zero) {
        return;
    }
    const Fix64::Result n = Fix64::TrySqrt(s);
    if (!n.ok()) {
        // A squared magnitude that wrapped negative: keep the vector rather than zero it.
        LogFailure(n);
        return;
    }
    if (n.value < Fix64(0.0001)) {
        return;
    }
    // One division serves all three components. The inverse is itself rounded to the fixed-point
    // step, so the new length is close to 1 but not always exact.
    const Fix64 inv = Fix64(1) / n.value;
    x = x * inv;
    y = y * inv;
    z = z * inv;
}

std::string FixVector3::ToString() const {
    return "x:" + x.ToString() + " y:" + y.ToString() + " z:" + z.ToString();
}

} // namespace rpg
