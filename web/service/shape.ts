// What a reply must hold before the page reads it, said as data, checked by one function, and
// read by the compiler as the reply's type.

export type Shape =
  | "text"
  | "number"
  | "null"
  /** Present, whatever it holds. */
  | "any"
  | { readonly oneOf: readonly Shape[] }
  | { readonly listOf: Shape }
  /** An object with these members; an optional one may also be absent or null. */
  | { readonly members: Readonly<Record<string, Shape>>; readonly optional?: Readonly<Record<string, Shape>> };

interface Scalars {
  text: string;
  number: number;
  null: null;
  any: unknown;
}

type Flat<T> = { [K in keyof T]: T[K] };

/** The type of a value that fits the shape. */
export type Infer<S> = S extends keyof Scalars
  ? Scalars[S]
  : S extends { readonly oneOf: readonly (infer One)[] }
    ? Infer<One>
    : S extends { readonly listOf: infer Item }
      ? Infer<Item>[]
      : S extends { readonly members: infer Members; readonly optional?: infer Optional }
        ? Flat<
            { -readonly [K in keyof Members]: Infer<Members[K]> } & {
              -readonly [K in keyof Optional]?: Infer<Optional[K]> | null;
            }
          >
        : never;

export function fits(shape: Shape, value: unknown): boolean {
  if (shape === "any") return true;
  if (shape === "text") return typeof value === "string";
  if (shape === "number") return typeof value === "number";
  if (shape === "null") return value === null;
  if ("oneOf" in shape) return shape.oneOf.some((one) => fits(one, value));
  if ("listOf" in shape) return Array.isArray(value) && value.every((item) => fits(shape.listOf, item));
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return (
    Object.entries(shape.members).every(
      ([name, member]) => Object.hasOwn(record, name) && fits(member, record[name]),
    ) &&
    Object.entries(shape.optional ?? {}).every(
      ([name, member]) => record[name] === undefined || record[name] === null || fits(member, record[name]),
    )
  );
}
