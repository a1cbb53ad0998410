#pragma once

namespace velmora {

// The visitor of a std::variant made of one lambda for each of its alternatives.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// For compilers that do not deduce an aggregate's template arguments by themselves (Clang 14).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace velmora
