// What the page needs of each reply: a reply fails only where a view could not go on (a list it
// iterates, an object whose members it reads, an id it sends back). A text that a view only shows
// may be absent and shows as empty. The records' types are read from these shapes (records.ts).
import type { Shape } from "./shape";

const texts = { listOf: "text" } as const;
const id = { oneOf: ["text", "number"] } as const;

export const wordEntry = {
  members: {
    id,
    slug: "text",
    pos: texts,
    definitions: texts,
    senses: { listOf: { members: { definitions: texts, examples: texts }, optional: { id } } },
    examples: texts,
    synonyms: texts,
    antonyms: texts,
    collocations: texts,
    genre: texts,
    mood: texts,
  },
  optional: { word: "text", pronunciation: "text", intensity: "number" },
} as const satisfies Shape;

const facetOptions = { listOf: id } as const;

export const suggestion = {
  members: {},
  optional: {
    form: "text",
    word: "text",
    register: "text",
    definition: "text",
    effect: "text",
    example: "text",
    limitation: "text",
    replacement: "text",
    senseId: id,
  },
} as const satisfies Shape;

export const replies = {
  pairingTicket: { members: { approvalUrl: "text", code: "text", device: "any" }, optional: { expiresIn: "number" } },
  me: { members: { user: { members: {}, optional: { display_name: "text" } } } },
  aiResult: { members: { suggestions: { listOf: suggestion } }, optional: { id, summary: "text", message: "text" } },
  search: {
    members: {
      hits: { listOf: { members: { word: wordEntry } } },
      total: "number",
      facets: {
        members: {},
        optional: { pos: facetOptions, genre: facetOptions, mood: facetOptions, intensity: facetOptions },
      },
    },
  },
  personal: {
    members: {
      words: { listOf: { members: { word: wordEntry, status: "text" } } },
      collections: { listOf: { members: { id: "text" }, optional: { name: "text" } } },
      memberships: { listOf: { members: { word_id: id, collection_id: "text" } } },
    },
  },
  daily: { members: { word: wordEntry } },
  profile: { members: {}, optional: { due: "number", completed: "number", recommendations: { listOf: wordEntry } } },
  practice: { members: {}, optional: { feedback: "any" } },
  preferences: { members: {}, optional: { preferences: "any" } },
} as const satisfies Record<string, Shape>;
