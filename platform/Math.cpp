/*
 * Implements the rotation, smoothing and colour conversions that need trigonometry, powers or
 * rounding. Rotations are built from half angles or from a look direction, and turned back into
 * Euler angles by formulas tied to the one product order Euler uses. Slerp and RotateTowards both
 * run through SlerpArc, which splits the work that depends on the ends from the work that depends
 * on the fraction. Inputs to acos are limited wherever rounding could push a cosine past 1.
 */
#include "platform/Math.h"

#include "platform/MathArc.h"

#include <cstdio>

namespace engine {

// Follows a critically damped spring whose state between calls is the caller's velocity, so the
// same variable must be passed each frame. The smooth time is floored because omega divides by it.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The step has passed the target, so it ends exactly there with no velocity instead of
    // swinging back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can give parallel vectors a cosine just over 1, for which acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

namespace {

// AngleAxis about an axis already of unit length.
Quaternion TurnAbout(float degrees, Vector3 n) {
    // A quaternion holds half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    // sin(±0) is ±0 and cos(±0) is 1 exactly; Euler turns about zero on most
    // of its axes.
    if (half == 0.0f) return {n.x * half, n.y * half, n.z * half, 1.0f};
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The unit axes normalise to their own bits, so the step is left out.
    Quaternion qx = TurnAbout(xDeg, Vector3::right());
    Quaternion qy = TurnAbout(yDeg, Vector3::up());
    Quaternion qz = TurnAbout(zDeg, Vector3::forward());
    // The rightmost factor acts first. EulerAngles inverts exactly this product, so the two must
    // change together.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    return TurnAbout(degrees, axis.Normalized());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // With up parallel to the view direction the cross product vanishes, and the z axis stands in
    // for up.
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f).Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times the component it recovers from the diagonal, and picks
    // one that is well away from zero. For the identity the trace is 3, so s is 4 and w is 1; a
    // half turn about y has trace -1 and takes the m11 branch, giving y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpArc::Between(a, b).At(t);
}

SlerpArc SlerpArc::Between(Quaternion a, Quaternion b) {
    SlerpArc arc;
    arc.a = a;
    float cosTheta = Quaternion::Dot(a, b);
    // q and -q are the same rotation; flipping one end makes the blend take the shorter way round.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    arc.b = b;
    // Near-equal ends would make At divide by a sine close to zero. The limit is about 1.8 degrees
    // of arc, or 3.6 degrees of rotation.
    arc.straight = cosTheta > 0.9995f;
    if (!arc.straight) {
        arc.theta = std::acos(cosTheta);
        arc.sinTheta = std::sin(arc.theta);
    }
    return arc;
}

Quaternion SlerpArc::At(float t) const {
    t = Mathf::Clamp01(t);
    if (straight) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    // The weights are 1 and 0 at t = 0 and swap at t = 1, which keeps the turning speed even in
    // between.
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations less than about 0.16 degrees apart read as exactly 0, which RotateTowards tests
    // before dividing by the angle.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // Ends 90 degrees apart with a 30 degree step give t = 1/3. A negative step stays at from,
    // since At clamps t.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Near a pitch of 90 degrees, y and z turn about the same axis and cannot be told apart, so y
    // takes the whole turn and z is set to 0.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(Mathf::PI / 2.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        // Moves negative angles up a turn, so -90 becomes 270; the next line folds values a hair
        // below 360 back to 0.
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

namespace {

float GammaToLinear(float c) {
    // Negative input falls in the straight segment, so pow never sees a negative base.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// NaN passes through Clamp01 unchanged, and converting it to an integer is undefined, so it
// becomes 0 first. For 0.5 the product is 127.5, which rounds to 128.
std::uint8_t ToByte(float channel) {
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    float v = std::isnan(channel) ? 0.0f : Mathf::Clamp01(channel);
    return static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
}

}  // namespace

Color Color::linear() const {
    return {GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a};
}

Color Color::gamma() const {
    return {LinearToGamma(r), LinearToGamma(g), LinearToGamma(b), a};
}

Color32 Color32::FromColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace engine
