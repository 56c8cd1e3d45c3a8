// A list of shapes rebuilt at every paint without making them anew: the shapes of the last
// paint are taken again in order and only the ones the list lacks are made. A shape someone else
// still holds is replaced rather than changed under them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class Shape>
class XShapePool {
public:
    explicit XShapePool(std::vector<std::shared_ptr<Shape>>& list) : m_list(list) {}
    ~XShapePool() { m_list.resize(m_used); }
    XShapePool(const XShapePool&) = delete;
    XShapePool& operator=(const XShapePool&) = delete;

    // The shape after the ones kept, reset; it joins the list when kept.
    Shape& Next() {
        if (m_used == m_list.size()) m_list.push_back(std::make_shared<Shape>());
        else if (m_list[m_used].use_count() > 1) m_list[m_used] = std::make_shared<Shape>();
        Shape& shape = *m_list[m_used];
        shape.Reset();
        return shape;
    }
    // The shape last handed out stays in the list.
    void Keep() { ++m_used; }

private:
    std::vector<std::shared_ptr<Shape>>& m_list;
    std::size_t m_used = 0;
};
