// Plain value records (rows of a table, entries of a list) describe their fields once:
//   static void Describe(engine::RecordBuilder<Objectives>& r) {
//       r.field("ObjectiveName", &Objectives::ObjectiveName);
//   }
#pragma once

#include <deque>
#include <string>

#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldInfo.h"

namespace engine {

template <class R>
class RecordBuilder {
  public:
    template <class M>
    FieldBuilder<R> field(std::string name, M R::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::TypeName();
        f.decode = [member](void* self, const json& j, LoadContext& ctx) {
            FieldCodec<M>::Decode(j, static_cast<R*>(self)->*member, ctx);
        };
        f.encode = [member](const void* self, SaveContext& ctx) {
            return FieldCodec<M>::Encode(static_cast<const R*>(self)->*member, ctx);
        };
        f.schema = [] { return FieldCodec<M>::Schema(); };
        fields_.push_back(std::move(f));
        return FieldBuilder<R>(fields_.back());
    }
    // A deque keeps earlier fields in place while FieldBuilders refer to them.
    const std::deque<FieldInfo>& fields() const { return fields_; }

    static const RecordBuilder& Get() {
        static const RecordBuilder instance = [] {
            RecordBuilder b;
            R::Describe(b);
            return b;
        }();
        return instance;
    }

  private:
    std::deque<FieldInfo> fields_;
};

// Decodes a JSON object into a record: unknown keys are errors, missing keys keep defaults.
void DecodeFields(const std::deque<FieldInfo>& fields, void* self, const json& j, LoadContext& ctx,
                  const std::string& what);
json EncodeFields(const std::deque<FieldInfo>& fields, const void* self, SaveContext& ctx);
json FieldsSchema(const std::deque<FieldInfo>& fields);

template <class R>
requires DescribedRecord<R>
struct FieldCodec<R> {
    static std::string TypeName() { return ShortTypeName<R>(); }
    static void Decode(const json& j, R& out, LoadContext& ctx) {
        DecodeFields(RecordBuilder<R>::Get().fields(), &out, j, ctx, TypeName());
    }
    static json Encode(const R& v, SaveContext& ctx) {
        return EncodeFields(RecordBuilder<R>::Get().fields(), &v, ctx);
    }
    static json Schema() { return FieldsSchema(RecordBuilder<R>::Get().fields()); }
};

}  // namespace engine
