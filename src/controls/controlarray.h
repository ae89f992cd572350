/*
 * Owns each control through a unique pointer, so a control keeps its address as more are added.
 * Lookup uses at(), which throws for an index past the end, and a negative index converted to
 * size_t throws as well.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace controls {

// Controls of one name told apart by their Index.
template <typename Control> class ControlArray {
public:
    Control &operator()(std::int16_t index) {
        return *m_elements.at(static_cast<std::size_t>(index));
    }
    const Control &operator()(std::int16_t index) const {
        return *m_elements.at(static_cast<std::size_t>(index));
    }
    std::size_t size() const { return m_elements.size(); }

    Control &add(std::unique_ptr<Control> element) {
        m_elements.push_back(std::move(element));
        return *m_elements.back();
    }

private:
    std::vector<std::unique_ptr<Control>> m_elements;
};

} // namespace controls
