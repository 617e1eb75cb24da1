/*
 * Turns flattened contours into a filled_outline with GLU's tessellator, run twice over the same
 * points: once for triangles, once for boundary loops. tess_run keeps the points handed to GLU and
 * gathers the callbacks' output into out. Each point, including those GLU makes where edges cross,
 * gets the next index in out->points, and triangles and loops refer to those indices. All contour
 * points must be added in order before tessellate is called, since it walks them by a running
 * index.
 */
#include "outline_fill.h"

#include <GL/glu.h>

#include <deque>
#include <memory>

namespace host::detail {

namespace {

struct tess_deleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};
using tessellator = std::unique_ptr<GLUtesselator, tess_deleter>;

// A point handed to GLU: its coordinates (GLU reads three doubles) and its index.
struct tess_point {
    // z is always 0, since the outline is flat.
    GLdouble xyz[3];
    unsigned index;
};

// What the tessellator's callbacks collect.
class tess_run {
public:
    explicit tess_run(filled_outline* out) : out_(out) {}

    // deque::push_back leaves existing elements in place, so the reference returned here can be
    // given to GLU as a vertex address.
    tess_point& add(const glm::dvec2& p) {
        const auto index = static_cast<unsigned>(out_->points.size());
        out_->points.push_back(p);
        points_.push_back({{p.x, p.y, 0.0}, index});
        return points_.back();
    }
    tess_point& point(std::size_t i) { return points_[i]; }

    // One pass over the contours, whose points were added first, in order: triangles, or
    // (boundary_only) loops.
    bool tessellate(const std::vector<std::vector<glm::dvec2>>& contours, bool even_odd, bool boundary_only, std::string* why) {
        const tessellator tess(gluNewTess());
        if (!tess) {
            *why = "GLU makes no tessellator";
            return false;
        }
        GLUtesselator* t = tess.get();
        gluTessProperty(t, GLU_TESS_WINDING_RULE, even_odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
        gluTessProperty(t, GLU_TESS_BOUNDARY_ONLY, boundary_only ? GL_TRUE : GL_FALSE);
        // A fixed +z normal stops GLU from deriving the plane from the points, so every outline's
        // winding is read the same way.
        gluTessNormal(t, 0.0, 0.0, 1.0);
        gluTessCallback(t, GLU_TESS_BEGIN_DATA, callback(&tess_run::begin));
        gluTessCallback(t, GLU_TESS_VERTEX_DATA, callback(&tess_run::vertex));
        gluTessCallback(t, GLU_TESS_END_DATA, callback(&tess_run::end));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, callback(&tess_run::combine));
        gluTessCallback(t, GLU_TESS_ERROR_DATA, callback(&tess_run::fail));
        // With an edge-flag callback the fill comes as separate triangles only.
        if (!boundary_only) gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, callback(&tess_run::edge_flag));
        // Reset on each pass, because fill_outline uses the same run twice.
        loops_ = boundary_only;
        error_ = 0;

        // this becomes the polygon data, which every *_DATA callback receives as its last argument
        // and of() casts back.
        gluTessBeginPolygon(t, this);
        // next counts across contours in the order fill_outline added the points. Points from
        // combine are appended after them, so the second pass still finds the originals at 0 to
        // n-1.
        std::size_t next = 0;
        for (const auto& contour : contours) {
            gluTessBeginContour(t);
            for (std::size_t i = 0; i < contour.size(); ++i, ++next) {
                tess_point& p = point(next);
                gluTessVertex(t, p.xyz, &p);
            }
            gluTessEndContour(t);
        }
        gluTessEndPolygon(t);
        // error_ is set by fail during the calls above and only checked once the polygon is done.
        if (error_ != 0) {
            *why = std::string("GLU's tessellator: ") + reinterpret_cast<const char*>(gluErrorString(error_));
            return false;
        }
        return true;
    }

private:
    template <class F>
    static _GLUfuncptr callback(F f) {
        // Turns each static callback into GLU's generic pointer type; GLU calls it with the
        // signature its callback kind expects.
        return reinterpret_cast<_GLUfuncptr>(f);
    }
    static tess_run& of(void* data) { return *static_cast<tess_run*>(data); }

    static void GLAPIENTRY begin(GLenum, void* data) { of(data).current_.clear(); }
    static void GLAPIENTRY vertex(void* vertex_data, void* data) {
        tess_run& run = of(data);
        run.current_.push_back(static_cast<tess_point*>(vertex_data)->index);
        // With the edge-flag callback every primitive is a plain triangle list, so each three
        // vertices make one triangle.
        if (!run.loops_ && run.current_.size() == 3) {
            run.out_->triangles.push_back({run.current_[0], run.current_[1], run.current_[2]});
            run.current_.clear();
        }
    }
    static void GLAPIENTRY end(void* data) {
        tess_run& run = of(data);
        // In boundary mode each begin/end pair is one loop; a loop of fewer than three vertices is
        // dropped.
        if (run.loops_ && run.current_.size() >= 3) run.out_->loops.push_back(run.current_);
        run.current_.clear();
    }
    static void GLAPIENTRY edge_flag(GLboolean, void*) {}
    // A point where edges cross becomes a new indexed point; only its coordinates are kept, and
    // GLU's weights go unused.
    static void GLAPIENTRY combine(GLdouble coords[3], void*[4], GLfloat[4], void** made, void* data) {
        *made = &of(data).add({coords[0], coords[1]});
    }
    static void GLAPIENTRY fail(GLenum error, void* data) { of(data).error_ = error; }

    filled_outline* out_;
    std::deque<tess_point> points_;  // stable addresses: GLU keeps pointers to them
    std::vector<unsigned> current_;  // vertices since the last begin
    bool loops_ = false;
    GLenum error_ = 0;
};

}  // namespace

bool fill_outline(const std::vector<std::vector<glm::dvec2>>& contours, bool even_odd, filled_outline* out, std::string* why) {
    *out = {};
    tess_run run(out);
    for (const auto& contour : contours)
        for (const glm::dvec2& p : contour) run.add(p);
    // Triangles first, then loops, both written into the same out; the loop pass runs only if the
    // triangle pass succeeded.
    return run.tessellate(contours, even_odd, false, why) && run.tessellate(contours, even_odd, true, why);
}

}  // namespace host::detail
