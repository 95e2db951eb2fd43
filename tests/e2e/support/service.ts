// The stand-in Quillory service: a local HTTP server at the test origin that
// records requests and answers from the handlers a test gives it.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import { serviceOrigin } from "./program";

export interface Recorded {
  method: string;
  path: string;
  headers: IncomingMessage["headers"];
  body: string;
}

export type Handler = (request: Recorded) => { status?: number; json?: unknown; headers?: Record<string, string> };

export class StandInService {
  readonly requests: Recorded[] = [];
  private handlers = new Map<string, Handler>();

  private constructor(private readonly server: Server) {}

  static async start(): Promise<StandInService> {
    const url = new URL(serviceOrigin);
    let service: StandInService;
    const server = createServer((req, res) => service.answer(req, res));
    service = new StandInService(server);
    await new Promise<void>((resolve, reject) => {
      server.once("error", reject);
      server.listen(Number(url.port), url.hostname, resolve);
    });
    return service;
  }

  /** Answers "METHOD /path" with the handler from now on. */
  on(route: string, handler: Handler): void {
    this.handlers.set(route, handler);
  }

  private answer(req: IncomingMessage, res: ServerResponse): void {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const cors = {
        "access-control-allow-origin": req.headers.origin ?? "*",
        "access-control-allow-headers": "authorization, content-type",
        "access-control-allow-methods": "GET, POST, PUT, PATCH, DELETE",
      };
      if (req.method === "OPTIONS") {
        res.writeHead(204, cors).end();
        return;
      }
      const path = req.url ?? "/";
      const recorded = { method: req.method ?? "GET", path, headers: req.headers, body: Buffer.concat(chunks).toString() };
      this.requests.push(recorded);
      const handler = this.handlers.get(`${recorded.method} ${path.split("?")[0]}`);
      const reply = handler ? handler(recorded) : { status: 404, json: { error: "not found" } };
      res.writeHead(reply.status ?? 200, { "content-type": "application/json", ...cors, ...reply.headers });
      res.end(reply.json === undefined ? "" : JSON.stringify(reply.json));
    });
  }

  async stop(): Promise<void> {
    this.server.closeAllConnections();
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }
}
