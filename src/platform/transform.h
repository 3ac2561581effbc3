#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class GameObject;

// World conventions: y up, forward +z, right +x. Euler angles are degrees applied z, then x,
// then y, so a yaw of θ faces (sin θ, 0, cos θ).
glm::quat QuatFromEuler(const glm::vec3& eulerDegrees);
// Angles in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& rotation);

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalEulerAngles(const glm::vec3& eulerDegrees);
    void SetLocalScale(const glm::vec3& scale);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& worldPosition);
    void SetRotation(const glm::quat& worldRotation);
    void SetEulerAngles(const glm::vec3& eulerDegrees) { SetRotation(QuatFromEuler(eulerDegrees)); }
    void SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
    glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& worldDirection) const;

    void Translate(const glm::vec3& worldOffset) { SetPosition(position() + worldOffset); }
    // Turns the object about a world-space axis through a world point, moving it on that circle.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDegrees);

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local pose is kept as it is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
    Transform& GetChild(int32_t index) const { return *children_[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for children that will join in play, so their arrival allocates nothing.
    void ReserveChildren(int32_t count) { children_.reserve(static_cast<size_t>(count)); }
    int32_t GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a slash-separated path of names ("Body/BrakeLight"); ".." goes up.
    Transform* Find(std::string_view path);

private:
    friend class Scene;
    friend class GameObject;
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

}  // namespace platform
