/*
 * Keeps a tree of local poses and turns them into world poses and back. The local setters store a
 * value and mark the node and everything below it dirty; the next matrix read rebuilds what it
 * needs, going up through the parents first. World setters convert their argument into the
 * parent's space and then use the local setters, so they depend on the parent link already being
 * right. World rotation and scale bypass the cached matrix and are multiplied up the chain of
 * parents on each call.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace platform {

namespace {

float NormalisedDegrees(float degrees) {
    float result = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (result < 0.0f) {
        result += 360.0f;
    }
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float, which
    // would fall outside the promised range.
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& e) {
    const glm::vec3 r = glm::radians(e);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    // For this rotation order the element is -sin x. Rounding can push it slightly past 1, where
    // asin would return NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y;
    float z;
    // Above this limit x is within about 0.26 degrees of straight up or down, and the elements
    // read below shrink towards zero along with cos x.
    if (std::abs(sx) < 0.99999f) {
        // Both arguments carry the same factor cos x, which is not negative because asin stays
        // within 90 degrees, so it cancels out. An x of 100 therefore comes back as x 80 with y
        // and z turned by 180: the same rotation in other numbers.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y + z or y - z is defined, so put it all into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalisedDegrees(glm::degrees(x)), NormalisedDegrees(glm::degrees(y)),
            NormalisedDegrees(glm::degrees(z))};
}

void Transform::SetLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& eulerDegrees) {
    SetLocalRotation(QuatFromEuler(eulerDegrees));
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Read from the right: a point is scaled, then turned, then moved.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
        // The recursion cleans every ancestor before this node, which MarkDirty relies on. With a
        // parent at x 10 and scale 2, a child at local x 3 lands at world x 16.
        world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
    glm::quat result = localRotation_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        result = p->localRotation_ * result;
    }
    return result;
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a child
// is turned under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 result = localScale_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        result *= p->localScale_;
    }
    return result;
}

void Transform::SetPosition(const glm::vec3& worldPosition) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition)
                                        : worldPosition);
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * worldRotation
                                        : worldRotation);
}

void Transform::SetPositionAndRotation(const glm::vec3& worldPosition,
                                       const glm::quat& worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

// Needs an invertible matrix, so no scale from here up to the root may be zero on an axis.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
    // The offset from the point is turned, then added back. An object at (1, 0, 0) turned 90
    // degrees about y through the origin moves to (0, 0, -1). The axis may have any length except
    // zero.
    const glm::vec3 newPosition = point + turn * (position() - point);
    const glm::quat newRotation = turn * rotation();
    SetPositionAndRotation(newPosition, newRotation);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) {
        return;
    }
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        return;  // would make a cycle
    }
    // The world pose has to be read before the parent link changes, as both values depend on it.
    const glm::mat4 world = localToWorldMatrix();
    const glm::quat worldRotation = rotation();

    DetachFromParent();
    parent_ = newParent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        // Rotation goes first because the scale step below removes the new local rotation from the
        // matrix.
        SetRotation(worldRotation);
        // The scale comes from the whole matrix, not from dividing scales: under a parent scaled
        // unevenly and turned against the child, the child's x may lie along the parent's z.
        const glm::mat4 local =
            parent_ != nullptr ? glm::inverse(parent_->localToWorldMatrix()) * world : world;
        // With the rotation taken out, the diagonal holds the scale; any shear left beside it is
        // dropped, since a transform cannot store it.
        const glm::mat3 scale = glm::mat3_cast(glm::inverse(localRotation_)) * glm::mat3(local);
        localScale_ = glm::vec3(scale[0][0], scale[1][1], scale[2][2]);
        SetPosition(glm::vec3(world[3]));
    }
    // Needed when the local pose is kept: no setter has run, yet the world matrix has changed with
    // the parent.
    MarkDirty();
    owner_->scene().RefreshLiveness(*owner_);
}

void Transform::DetachFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    // Relies on the parent's list holding this node, as erasing the end iterator is undefined. The
    // order of the other siblings is kept.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

int32_t Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this node, so a transform counts as its own child.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view path) {
    Transform* current = this;
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts and "." are skipped, so "Body//BrakeLight" works like "Body/BrakeLight" and
        // an empty path returns this transform. Climbing above the root gives null.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            current = current->parent_;
            continue;
        }
        Transform* next = nullptr;
        for (Transform* child : current->children_) {
            // Only direct children are compared, and the first of several with the same name wins.
            if (child->owner_->name() == part) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return current;
}

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty already: only a child's own recomputation
    // cleans it, and that cleans every ancestor first.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

}  // namespace platform
