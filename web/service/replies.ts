// The members of each reply that the page reads, with their types; the records are in records.ts.
import type { Shape } from "./shape";

const texts: Shape = { listOf: "text" };
const id: Shape = { oneOf: ["text", "number"] };

const wordEntry: Shape = {
  members: {
    id,
    slug: "text",
    word: "text",
    pos: texts,
    definitions: texts,
    pronunciation: "text",
    senses: { listOf: { members: { id, definitions: texts, examples: texts } } },
    examples: texts,
    synonyms: texts,
    antonyms: texts,
    collocations: texts,
    genre: texts,
    mood: texts,
    intensity: { oneOf: ["number", "null"] },
  },
};

const facetOptions: Shape = { listOf: { oneOf: ["text", "number"] } };

const suggestion: Shape = {
  members: {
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
};

export const replies = {
  pairingTicket: { members: { approvalUrl: "text", code: "text", device: "any" }, optional: { expiresIn: "number" } },
  me: { members: { user: { members: { display_name: "text" } } } },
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
      collections: { listOf: { members: { id: "text", name: "text" } } },
      memberships: { listOf: { members: { word_id: id, collection_id: "text" } } },
    },
  },
  daily: { members: { word: wordEntry } },
  profile: { members: { due: "number", completed: "number" }, optional: { recommendations: { listOf: wordEntry } } },
  practice: { members: { feedback: "any" } },
  preferences: { members: {}, optional: { preferences: "any" } },
} as const satisfies Record<string, Shape>;
