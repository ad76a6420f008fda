-- Site mode: one database role per profile, each granted exactly what the profile's windows write,
-- so that the database, not only the windows, says no. Run once per database by its owner or a role
-- with CREATEROLE, in psql, naming the roles and their passwords (the same as in [roles] of
-- /etc/piecework/piecework.conf):
--
--   psql -d venor_erp -v full_role=pw_full -v full_password=... \
--        -v read_only_role=pw_audit -v read_only_password=... \
--        -v foreman_role=pw_foreman -v foreman_password=... \
--        -v finished_products_role=pw_products -v finished_products_password=... -f db/site-roles.sql
--
-- Every profile's role is a member of the group role piecework_site, the full-access role also of
-- piecework_full (neither logs in): later steps of the program's own schema grant their tables to these
-- two groups. The two full-access codes share the full role.
\set ON_ERROR_STOP on

select not exists (select from pg_roles where rolname = 'piecework_site') as make_site,
       not exists (select from pg_roles where rolname = 'piecework_full') as make_full \gset
\if :make_site
create role piecework_site nologin;
\endif
\if :make_full
create role piecework_full nologin;
\endif

create role :"full_role" login password :'full_password' in role piecework_site, piecework_full;
create role :"read_only_role" login password :'read_only_password' in role piecework_site;
create role :"foreman_role" login password :'foreman_password' in role piecework_site;
create role :"finished_products_role" login password :'finished_products_password' in role piecework_site;

-- Every profile reads: the journal, the directories, the timesheets and the reports.
grant connect on database :"DBNAME" to piecework_site;
grant usage on schema accounts_dep, cmn_contractor, cmn_classifier, cmn_gds_and_srv, cmn_department,
    hrms_staffpos, adm_role to piecework_site;
grant select on accounts_dep.ver, accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.fatigue,
    accounts_dep.oper, accounts_dep.norm, accounts_dep.vid_oper, accounts_dep.izdel, accounts_dep.person,
    cmn_contractor.person, cmn_gds_and_srv.gds_and_srv, cmn_classifier.item, cmn_department.department,
    hrms_staffpos.staffpos, adm_role.roles to piecework_site;

-- Full access: the journal (add, change, delete, confirm), the directories, the timesheets' rebuilds
-- and repairs, the extra-work records, and the version record a newer build stamps.
grant insert, update, delete on accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.fatigue,
    accounts_dep.oper, accounts_dep.norm, accounts_dep.vid_oper, accounts_dep.person,
    cmn_gds_and_srv.gds_and_srv to :"full_role";
grant insert, update (d, t) on accounts_dep.ver to :"full_role";
grant usage on sequence accounts_dep.smena_id_seq, accounts_dep.h_tabel_id_seq, accounts_dep.fatigue_id_seq,
    accounts_dep.oper_id_seq, accounts_dep.norm_id_seq, accounts_dep.vid_oper_id_seq,
    cmn_contractor.person_id_seq, cmn_gds_and_srv.gds_and_srv_seq to :"full_role";

-- The foreman adds journal entries (the entry editor, fast entry, the import command) and changes
-- extra-work records; each save sets the day's hours of the timesheet row, adding the row when it is
-- missing and removing an extra-work row left empty. He neither changes nor deletes an entry.
grant insert on accounts_dep.smena to :"foreman_role";
grant usage on sequence accounts_dep.smena_id_seq to :"foreman_role";

-- The foreman and the finished-products profile both open the extra-work register with its changes.
grant insert, update, delete on accounts_dep.fatigue to :"foreman_role", :"finished_products_role";
grant usage on sequence accounts_dep.fatigue_id_seq, accounts_dep.h_tabel_id_seq
    to :"foreman_role", :"finished_products_role";
-- A journal save adds a shift row (smena), an extra-work save an extra-work row (i_type, i_night).
grant insert (w_id, month, year, smena, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31) on accounts_dep.h_tabel to :"foreman_role";
grant insert (w_id, month, year, i_type, i_night, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31) on accounts_dep.h_tabel
    to :"foreman_role", :"finished_products_role";
grant update (d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31) on accounts_dep.h_tabel to :"foreman_role", :"finished_products_role";
grant delete on accounts_dep.h_tabel to :"foreman_role", :"finished_products_role";
grant insert, update (d, t) on accounts_dep.ver to :"foreman_role", :"finished_products_role";

-- The read-only role reads, nothing more.
