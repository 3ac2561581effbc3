#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace game {

// A list of fields given once, as pointers to members (std::make_tuple(&Car::speed, ...)), and
// the values they hold: what an object that the pool hands out again keeps of its template.
template <class Fields>
struct FieldValuesOf;
template <class... Owner, class... T>
struct FieldValuesOf<std::tuple<T Owner::*...>> {
    using type = std::tuple<T...>;
};
template <class Fields>
using FieldValues = typename FieldValuesOf<std::remove_const_t<Fields>>::type;

// Copies every listed field of `object` into `values`.
template <class Object, class Fields>
void SaveFields(const Object& object, const Fields& fields, FieldValues<Fields>& values) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(values) = object.*std::get<I>(fields)), ...);
    }(std::make_index_sequence<std::tuple_size_v<std::remove_const_t<Fields>>>());
}

// Sets every listed field of `object` back from `values`.
template <class Object, class Fields>
void RestoreFields(Object& object, const Fields& fields, const FieldValues<Fields>& values) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((object.*std::get<I>(fields) = std::get<I>(values)), ...);
    }(std::make_index_sequence<std::tuple_size_v<std::remove_const_t<Fields>>>());
}

}  // namespace game
