// The stand-in Quillory service: a local HTTP server at the test origin with every route the
// program uses, answered from canned records, the pairing flow driven by the test, and a log of
// everything it received. A test may answer any route its own way with `on`.
import { createHash, randomBytes } from "node:crypto";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { PersonalLibrary, PersonalMutation, SearchFilters, WordEntry } from "../../../web/service/records";
import { serviceOrigin } from "./program";
import * as data from "./service-data";

export interface Recorded {
  method: string;
  path: string;
  headers: IncomingMessage["headers"];
  body: string;
  /** The body parsed as JSON, or undefined when it is empty or not JSON. */
  json: unknown;
  /** The client went away before it had the answer. */
  aborted: boolean;
}

export interface Reply {
  status?: number;
  json?: unknown;
  headers?: Record<string, string>;
  /** A body sent as it is, in place of `json`. */
  text?: string;
}

/** An answer at once, or later: a reply that never settles leaves the request open until the client gives up. */
export type Handler = (request: Recorded) => Reply | Promise<Reply>;

export interface Pairing {
  device: string;
  code: string;
  challenge: string;
  platform: string;
  approved: boolean;
  /** The token handed out for it, once approved and polled. */
  token: string | null;
}

const PAGE_SIZE = 24;
const REVOKED = "Your Quillory session has ended. Connect your account again.";

const fail = (status: number, error: string): Reply => ({ status, json: { error } });

function s256(verifier: string): string {
  return createHash("sha256").update(verifier, "ascii").digest("base64url");
}

function newToken(): string {
  return `qx_native_${randomBytes(32).toString("hex")}`;
}

function matchesQuery(entry: WordEntry, q: string): boolean {
  const text = q.trim().toLowerCase();
  if (!text) return true;
  return [entry.word ?? "", ...entry.definitions, ...entry.synonyms, ...entry.mood].some((field) =>
    field.toLowerCase().includes(text),
  );
}

function matchesFilters(entry: WordEntry, filters: SearchFilters): boolean {
  return Object.entries(filters).every(([facet, chosen]) => {
    if (!chosen || chosen.length === 0) return true;
    const value = chosen[0];
    if (facet === "intensity") return String(entry.intensity) === value;
    return (entry[facet as "pos" | "genre" | "mood"] ?? []).includes(value);
  });
}

function facetsOf(entries: WordEntry[]) {
  const distinct = (values: (string | number)[]) =>
    [...new Set(values)].sort((a, b) => String(a).localeCompare(String(b)));
  return {
    pos: distinct(entries.flatMap((e) => e.pos)),
    genre: distinct(entries.flatMap((e) => e.genre)),
    mood: distinct(entries.flatMap((e) => e.mood)),
    intensity: distinct(entries.flatMap((e) => (e.intensity == null ? [] : [e.intensity]))),
  };
}

export class StandInService {
  readonly requests: Recorded[] = [];
  readonly pairings: Pairing[] = [];
  /** Tokens handed out, and whether the account still accepts each. */
  readonly tokens = new Map<string, { revoked: boolean }>();
  library: PersonalLibrary = data.library();
  preferences: unknown = data.accountPreferences;
  /** How long a ticket stays open, in seconds. */
  pairingSeconds = 600;

  private overrides = new Map<string, Handler>();
  private throttled: { polls: number; retryAfter: string } = { polls: 0, retryAfter: "" };

  private constructor(
    private readonly server: Server,
    readonly origin: string,
  ) {}

  static async start(origin = serviceOrigin): Promise<StandInService> {
    const url = new URL(origin);
    const server = createServer((req, res) => service.answer(req, res));
    const service = new StandInService(server, url.origin);
    await new Promise<void>((resolve, reject) => {
      server.once("error", reject);
      server.listen(Number(url.port), url.hostname, resolve);
    });
    return service;
  }

  /** Answers "METHOD /path" with the handler from now on, in place of the canned answer. */
  on(route: string, handler: Handler): void {
    this.overrides.set(route, handler);
  }

  /** Gives the route its canned answer again. */
  off(route: string): void {
    this.overrides.delete(route);
  }

  /** The requests received for "METHOD /path", in order. */
  received(route: string): Recorded[] {
    return this.requests.filter((r) => `${r.method} ${r.path.split("?")[0]}` === route);
  }

  /** The user approves the latest pairing (or the given one) on the approval page. */
  approve(device = this.pairings.at(-1)?.device): void {
    const pairing = this.pairings.find((p) => p.device === device);
    if (!pairing) throw new Error("No pairing to approve");
    pairing.approved = true;
  }

  /** The next polls are refused with 429 and this Retry-After. */
  throttlePolls(polls: number, retryAfter: string): void {
    this.throttled = { polls, retryAfter };
  }

  /** A token of a signed-in account, as a finished pairing leaves it. */
  issueToken(): string {
    const token = newToken();
    this.tokens.set(token, { revoked: false });
    return token;
  }

  revoke(token: string): void {
    this.tokens.set(token, { revoked: true });
  }

  private answer(req: IncomingMessage, res: ServerResponse): void {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const cors = {
        "access-control-allow-origin": req.headers.origin ?? "*",
        "access-control-allow-headers": "authorization, content-type",
        "access-control-allow-methods": "GET, POST, PUT, PATCH, DELETE",
        "access-control-expose-headers": "retry-after",
      };
      if (req.method === "OPTIONS") {
        res.writeHead(204, cors).end();
        return;
      }
      const path = req.url ?? "/";
      const body = Buffer.concat(chunks).toString();
      let json: unknown;
      try {
        json = body ? JSON.parse(body) : undefined;
      } catch {
        json = undefined;
      }
      const recorded: Recorded = {
        method: req.method ?? "GET",
        path,
        headers: req.headers,
        body,
        json,
        aborted: false,
      };
      this.requests.push(recorded);
      res.once("close", () => (recorded.aborted = !res.writableFinished));
      const route = `${recorded.method} ${path.split("?")[0]}`;
      const override = this.overrides.get(route);
      void Promise.resolve(override ? override(recorded) : this.canned(recorded, route)).then((reply) => {
        if (res.destroyed) return;
        const type =
          reply.text !== undefined && reply.json === undefined ? "text/html; charset=utf-8" : "application/json";
        res.writeHead(reply.status ?? 200, { "content-type": type, ...cors, ...reply.headers });
        res.end(reply.text ?? (reply.json === undefined ? "" : JSON.stringify(reply.json)));
      });
    });
  }

  private canned(request: Recorded, route: string): Reply {
    if (route === "POST /api/native/pair") return this.pair(request.json as Record<string, unknown> | undefined);
    if (route === "GET /native/connect")
      return this.approvalPage(new URL(request.path, this.origin).searchParams.get("device"));
    const v1 = /^(GET|POST|PATCH) \/api\/native\/v1\/(.+)$/.exec(route);
    if (!v1) return fail(404, "Not found.");
    const bearer = /^Bearer (.+)$/.exec(request.headers.authorization ?? "")?.[1];
    const token = bearer ? this.tokens.get(bearer) : undefined;
    if (!bearer || !token || token.revoked) return fail(401, REVOKED);
    return this.account(v1[1], v1[2], request.json as Record<string, unknown> | undefined, bearer);
  }

  private pair(body: Record<string, unknown> | undefined): Reply {
    if (body?.action === "start") {
      if (typeof body.challenge !== "string" || body.challenge.length !== 43)
        return fail(400, "A pairing challenge is required.");
      const device = `dev-${randomBytes(6).toString("hex")}`;
      const code = `${randomBytes(2).toString("hex").toUpperCase()}-${randomBytes(2).toString("hex").toUpperCase()}`;
      this.pairings.push({
        device,
        code,
        challenge: body.challenge,
        platform: String(body.platform),
        approved: false,
        token: null,
      });
      return {
        json: {
          approvalUrl: `${this.origin}/native/connect?device=${device}`,
          code,
          expiresIn: this.pairingSeconds,
          device,
        },
      };
    }
    if (body?.action === "poll") {
      const pairing = this.pairings.find((p) => p.device === body.device);
      if (!pairing) return fail(404, "This pairing has expired. Start again.");
      if (typeof body.verifier !== "string" || s256(body.verifier) !== pairing.challenge)
        return fail(400, "The pairing secret does not match.");
      if (this.throttled.polls > 0) {
        this.throttled.polls -= 1;
        return {
          status: 429,
          json: { error: "Too many requests." },
          headers: { "retry-after": this.throttled.retryAfter },
        };
      }
      if (!pairing.approved) return { json: { pending: true } };
      if (!pairing.token) {
        pairing.token = newToken();
        this.tokens.set(pairing.token, { revoked: false });
      }
      return { json: { token: pairing.token } };
    }
    return fail(400, "Unknown pairing action.");
  }

  private approvalPage(device: string | null): Reply {
    const pairing = this.pairings.find((p) => p.device === device);
    if (!pairing)
      return { status: 404, text: "<!doctype html><title>Quillory</title><p>This connection link has expired.</p>" };
    return {
      text: `<!doctype html><title>Connect Quillory</title><h1>Connect the Quillory app</h1><p>Code: <strong>${pairing.code}</strong></p>`,
    };
  }

  private account(method: string, route: string, body: Record<string, unknown> | undefined, token: string): Reply {
    const key = `${method} ${route}`;
    if (key === "GET me") return { json: { user: data.user } };
    if (key === "POST logout") {
      this.revoke(token);
      return { json: { ok: true } };
    }
    if (key === "POST ai") return this.ai(body);
    if (key === "PATCH ai") {
      return typeof body?.index === "number" && typeof body?.reason === "string"
        ? { json: { ok: true } }
        : fail(400, "Feedback needs a suggestion and a reason.");
    }
    if (key === "POST search") return this.search(body);
    if (method === "GET" && route.startsWith("word/")) {
      const entry = data.wordBySlug(route.slice("word/".length));
      return entry ? { json: { word: entry } } : fail(404, "Word not found.");
    }
    if (key === "GET personal") return { json: this.library };
    if (key === "POST personal") return this.mutate(body as PersonalMutation | undefined);
    if (key === "GET daily") return { json: { word: data.wordBySlug(data.dailySlug) } };
    if (key === "GET profile") return { json: data.profile() };
    if (key === "POST practice") {
      return typeof body?.sentence === "string" && body.sentence.trim()
        ? { json: { feedback: data.practiceFeedback } }
        : fail(400, "Write a sentence first.");
    }
    if (key === "GET preferences") return { json: { preferences: this.preferences } };
    if (key === "POST preferences") {
      this.preferences = body;
      return { json: { ok: true } };
    }
    return fail(404, "Not found.");
  }

  private ai(body: Record<string, unknown> | undefined): Reply {
    if (body?.tool === "refine") {
      const passage = String(body.passage ?? "");
      const [start, end] = [Number(body.start), Number(body.end)];
      if (!(start >= 0 && end > start && end <= passage.length)) return fail(400, "Select the words to refine.");
      return { json: data.refineResult(passage.slice(start, end)) };
    }
    if (body?.tool === "mood")
      return { json: data.moodResult(String(body.mood ?? ""), (body.intensity as number | null) ?? null) };
    if (body?.tool === "compare") {
      const compared = Array.isArray(body.words) ? body.words.map(String) : [];
      return compared.length >= 2 && compared.length <= 5
        ? { json: data.compareResult(compared) }
        : fail(400, "Compare two to five words.");
    }
    return fail(400, "Choose a tool.");
  }

  private search(body: Record<string, unknown> | undefined): Reply {
    const page = Number(body?.page ?? 1);
    const filters = (body?.filters ?? {}) as SearchFilters;
    const byQuery = data.words.filter((entry) => matchesQuery(entry, String(body?.q ?? "")));
    const matching = byQuery.filter((entry) => matchesFilters(entry, filters));
    return {
      json: {
        hits: matching.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE).map((word) => ({ word })),
        total: matching.length,
        facets: facetsOf(byQuery),
      },
    };
  }

  private mutate(change: PersonalMutation | undefined): Reply {
    const lib = this.library;
    const entry = change && "wordId" in change ? data.words.find((w) => w.id === change.wordId) : undefined;
    switch (change?.action) {
      case "word":
        if (!entry) return fail(404, "Word not found.");
        lib.words = [...lib.words.filter((w) => w.word.id !== entry.id), { word: entry, status: change.status }];
        break;
      case "removeWord":
        lib.words = lib.words.filter((w) => w.word.id !== change.wordId);
        lib.memberships = lib.memberships.filter((m) => m.word_id !== change.wordId);
        break;
      case "collection":
        if (!change.name?.trim() || change.name.length > 100) return fail(400, "Give the collection a name.");
        lib.collections = [...lib.collections, { id: `c-${randomBytes(4).toString("hex")}`, name: change.name }];
        break;
      case "review":
        if (!lib.words.some((w) => w.word.id === change.wordId)) return fail(404, "Save the word first.");
        break;
      case "membership":
        if (!entry || !lib.collections.some((c) => c.id === change.collectionId))
          return fail(404, "Collection not found.");
        lib.memberships = [...lib.memberships, { word_id: entry.id, collection_id: change.collectionId }];
        break;
      default:
        return fail(400, "Unknown library action.");
    }
    return { json: { ok: true } };
  }

  async stop(): Promise<void> {
    this.server.closeAllConnections();
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }
}
